#!/usr/bin/env bash
# The installer on the sample board, as the README shows it: run from the
# module's directory with the sample host's path, it adds its entry after the
# board's other module and announces it; run again to remove it, the list is
# the sample's own again, byte for byte.
#   tests/tools/sample_installer_test.sh PATH/TO/mox
set -euo pipefail
mox=$(realpath "$1")
here=$(cd "$(dirname "$0")/../.." && pwd)
root=$(mktemp -d "${TMPDIR:-/tmp}/mox-sample-installer-XXXXXX")
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/host" "$root/module"
cp "$here"/sample/host/* "$root/host/"
cp "$here"/module/* "$root/module/"
list="$root/host/3rdparty.dat"
fail() { echo "FAIL: $*" >&2; exit 1; }

# The sysop's keys: 1 and the path with Enter, 2 (install) and a key for the
# pause after it, then 0 (quit). The console is the standard handles.
installer() { (cd "$root/module" && printf '%s' "$1" | MOX_CONSOLE= "$mox" >/dev/null 2>&1); }

installer "1$root/host"$'\r'"2 0" || fail "the installer ended with $?"
entry="$root/module/mox * $root/host/ $root/module"
expected=$(cat "$here/sample/host/3rdparty.dat"; printf '%s\r\n`4G`7ravenholt\r\n' "$entry")
[ "$(cat "$list")" = "$expected" ] || fail "3rdparty.dat after the install: $(od -c "$list" | head)"
grep -q 'The path to `4G`7ravenholt `9 has been found.' "$root/host/lognow.txt" ||
  fail "no news of the install"

installer "3$root/host"$'\r'" 0" || fail "the installer ended with $?"
cmp -s "$list" "$here/sample/host/3rdparty.dat" || fail "3rdparty.dat after the removal"
grep -q 'is no longer passable' "$root/host/lognow.txt" || fail "no news of the removal"
echo "OK: the installer added and removed its entry on the sample board"
