#!/usr/bin/env bash
# tools/sysop/demo.sh played with keys from a pipe (no terminal, so no pause
# before the game): Alice walks through the gate to the temple and lights a
# white candle, then leaves. The lines saying where the board is and how mox is
# started come before the game; the sample board arrives on a new day (the
# candle is allowed, mox.pd rolls over); the summary fits 80 columns and shows
# the news in colour, not as colour codes; the board stays. On a terminal
# (script's), Ctrl-C at the pause before the game ends the demo and takes
# the board away.
#   tests/tools/demo_test.sh BUILD_DIR
set -u
here="$(cd "$(dirname "$0")/../.." && pwd)"
build=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Through the pause and the arrival; hail the guard, ask to enter; south to
# the graveyard, the temple, a white candle and its two pauses; back out
# to the realm. The seed fixes what the guard and the candle do.
keys=$'\r\rHASTLW\r\r\rRRR'
today_before=$(date +%m/%d/%Y)
status=0
out=$(printf '%s' "$keys" | TMPDIR=$root MOX_SEED=3 timeout 60 "$here/tools/sysop/demo.sh" "$build" 2>&1) ||
  status=$?
today_after=$(date +%m/%d/%Y)
[ "$status" -eq 0 ] || fail "the demo ended with $status: $out"
[[ $out == *"mox ended with exit code 0."* ]] || fail "mox did not end well: $out"

before_game=${out%%$'\e'*}
[[ $before_game == *"Sample board in $root/mox-demo-"* ]] || fail "no board line before the game"
[[ $before_game == *"Starting: mox 1 $root/mox-demo-"* ]] || fail "no start line before the game"
[[ $out == *"Press Enter"* ]] && fail "the demo waited for Enter without a terminal"

[[ $out == *"White is for purity and honor."* ]] || fail "no candle was lit: $out"
[[ $out == *"too late in the day"* ]] && fail "the temple found it too late in the day"

summary=${out#*mox ended with exit code 0.}
after=${summary#*== mox.pd after it ==}
alice=$(grep -m1 '^Alice ' <<<"$after")
[[ $alice =~ ^Alice\ +($today_before|$today_after)\ .*\ 1070\ *$ ]] ||
  fail "Alice's day did not roll over (last visit today, 7% on 1,000): '$alice'"

# The board's path is as long as TMPDIR makes it; every other line fits.
plain=$(sed 's/\x1b\[[0-9;]*m//g' <<<"$summary" | grep -v "$root")
while IFS= read -r line; do
  [ ${#line} -le 80 ] || fail "a summary line is ${#line} columns wide: '$line'"
done <<<"$plain"

news=${summary#*== lognow.txt (the news) ==}
news=${news%%The board stays in*}
[[ $news == *$'\e[0;32mThe realm wakes'* ]] || fail "the news is not in its colours: $news"
[[ $news == *'`'* ]] && fail "the news shows colour codes: $news"
boards=("$root"/mox-demo-*)
[ -d "${boards[0]}" ] || fail "the board did not stay after the visit"
rm -rf "$root"/mox-demo-*

# Ctrl-C at the pause, typed on the terminal script gives the demo.
if command -v script >/dev/null; then
  mkfifo "$root/keys"
  TMPDIR=$root script -qfec "$here/tools/sysop/demo.sh $build" /dev/null <"$root/keys" >"$root/seen" 2>&1 &
  terminal=$!
  exec 4>"$root/keys"
  for _ in $(seq 100); do
    grep -qs "Press Enter" "$root/seen" && break
    sleep 0.1
  done
  sleep 0.2
  printf '\003' >&4
  exec 4>&-
  wait "$terminal"
  grep -q "Press Enter" "$root/seen" || fail "no pause on a terminal: $(cat "$root/seen")"
  grep -q "mox ended" "$root/seen" && fail "the game ran after Ctrl-C: $(cat "$root/seen")"
  boards=("$root"/mox-demo-*)
  [ -e "${boards[0]}" ] && fail "Ctrl-C at the pause left ${boards[*]}"
fi
echo "demo: all passed"
