#!/usr/bin/env bash
# The layer check passes a tree whose includes point down and fails one with
# an include that points up, naming the file and both layers, and one where
# a place reaches the file helpers that only data/ may use.
set -u
check="$(cd "$(dirname "$0")/../.." && pwd)/tools/dev/check_layers.sh"
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/src/base" "$root/src/castle" "$root/src/door/serial"

printf '#include "base/text.h"\n#include "door/serial/uart.h"\n#include <string>\n' >"$root/src/castle/bank.cc"
printf '#include "base/text.h"\n' >"$root/src/door/serial/uart.h"
printf '#pragma once\n' >"$root/src/base/text.h"
if ! out=$("$check" "$root"); then
  echo "FAIL: a tree whose includes point down was refused: $out"
  exit 1
fi

printf '#include "door/door.h"\n' >"$root/src/door/serial/uart.cc"
printf '#include "castle/bank.h"\n' >>"$root/src/base/text.h"
printf '#include "platform/lock_file.h"\n' >>"$root/src/castle/bank.cc"
mkdir -p "$root/src/platform" "$root/src/data"
printf '#pragma once\n' >"$root/src/platform/lock_file.h"
printf '#include "platform/lock_file.h"\n' >"$root/src/data/news.cc"
if out=$("$check" "$root"); then
  echo "FAIL: upward includes passed: $out"
  exit 1
fi
if [[ $out == *"src/data/news.cc"* ]]; then
  echo "FAIL: data/ was refused the lock helpers: $out"
  exit 1
fi
for expected in "src/base/text.h:2: base includes castle/bank.h from castle" \
                "src/door/serial/uart.cc:1: door/serial includes door/door.h from door" \
                "src/castle/bank.cc:4: castle includes platform/lock_file.h: the board's"; do
  if [[ $out != *"$expected"* ]]; then
    echo "FAIL: expected \"$expected\" in: $out"
    exit 1
  fi
done
echo "layer check: 1 passed, 0 failed"
