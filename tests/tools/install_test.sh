#!/usr/bin/env bash
# tools/sysop/install.sh and tools/sysop/uninstall.sh on a temporary board:
# a fresh install (the program and mox-records stripped, the manual page
# beside them), a reinstall over a reworded MOX.PHE (kept, the new one beside
# it) and an edited manual page (replaced), an update of a file nobody
# touched, the board's data left alone throughout; then an uninstall that
# keeps the data, the edited screen and the sayings play changed, and takes
# the rest away.
#   tests/tools/install_test.sh PROGRAM RECORDS_TOOL
set -u
here="$(cd "$(dirname "$0")/../.." && pwd)"
install="$here/tools/sysop/install.sh"
uninstall="$here/tools/sysop/uninstall.sh"
manual="$here/doc/mox.1"
program=$1 records=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

shipped="$root/shipped"
cp -r "$here/module" "$shipped"
target="$root/board/mox"

out=$("$install" "$program" "$records" "$manual" "$shipped" "$target") || fail "fresh install failed: $out"
[ -x "$target/mox" ] || fail "no program in $target"
strip -o "$root/stripped" "$program" || fail "cannot strip $program"
cmp -s "$root/stripped" "$target/mox" || fail "the program installed is not the one built, stripped"
readelf -S --wide "$target/mox" | grep -qE ' \.(symtab|debug_[a-z]+) ' &&
  fail "the program installed keeps its symbols or debug information"
version=$("$target/mox" --version) || fail "the program installed does not run"
[[ $version == "Gravenholt version: "* ]] || fail "the program installed says: $version"
[ -x "$target/mox-records" ] || fail "no mox-records in $target"
strip -o "$root/stripped-records" "$records" || fail "cannot strip $records"
cmp -s "$root/stripped-records" "$target/mox-records" ||
  fail "the mox-records installed is not the one built, stripped"
visitors=$("$target/mox-records" visitors "$here/sample/module/mox.pd") ||
  fail "the mox-records installed does not run: $visitors"
[[ $visitors == *$'\nAlice '* ]] || fail "mox-records shows no Alice in the sample mox.pd: $visitors"
cmp -s "$manual" "$target/mox.1" || fail "the manual page is not installed as mox.1"
# The page must render without a warning, where a formatter is at hand.
if command -v groff >/dev/null; then
  warnings=$(groff -man -ww -z "$target/mox.1" 2>&1)
  [ -z "$warnings" ] || fail "groff warns about mox.1: $warnings"
fi
if command -v mandoc >/dev/null; then
  warnings=$(mandoc -T lint -W warning "$target/mox.1" 2>&1)
  [ -z "$warnings" ] || fail "mandoc warns about mox.1: $warnings"
fi
for f in "$shipped"/*; do
  name=$(basename "$f")
  cmp -s "$f" "$target/$name" || fail "$name not installed as shipped"
  [ -e "$target/$name.new" ] && fail "$name.new written on a fresh install"
done
[[ $out == *"Now run the installer there: cd $target && ./mox"* ]] || fail "no next step in: $out"

# The board plays: its data and a file of the sysop's own appear.
cp "$here/sample/module/mox.pd" "$target/mox.pd"
printf 'Alice\r\nA thought\r\n' >"$target/mox.fir"
printf 'our notes' >"$target/notes.txt"
cp "$target/mox.pd" "$target/mox.fir" "$root/"
program_inode=$(stat -c %i "$target/mox")
# The sysop rewords a screen and the manual page; the next release changes
# both module files.
printf 'our board' >>"$target/MOX.PHE"
edited=$(cat "$target/MOX.PHE")
printf 'our notes' >>"$target/mox.1"
printf 'new release' >>"$shipped/MOX.PHE"
printf 'new release' >>"$shipped/mox.she"
out=$("$install" "$program" "$records" "$manual" "$shipped" "$target") || fail "reinstall failed: $out"
[ "$(cat "$target/MOX.PHE")" = "$edited" ] || fail "the edited MOX.PHE was overwritten"
cmp -s "$shipped/MOX.PHE" "$target/MOX.PHE.new" || fail "MOX.PHE.new is not the new one"
[[ $out == *"kept $target/MOX.PHE"*"the new one is $target/MOX.PHE.new"* ]] ||
  fail "no line about the kept MOX.PHE in: $out"
cmp -s "$shipped/mox.she" "$target/mox.she" || fail "the untouched mox.she was not updated"
[ -e "$target/mox.she.new" ] && fail "mox.she.new written for an untouched file"
# The page describes the program beside it, so it is replaced with it.
cmp -s "$manual" "$target/mox.1" || fail "the edited mox.1 was not replaced by the new one"
[ -e "$target/mox.1.new" ] && fail "mox.1.new written"
# A node running the old program keeps it: the new one is another file.
[ "$(stat -c %i "$target/mox")" != "$program_inode" ] || fail "the program was rewritten in place"
cmp -s "$root/mox.pd" "$target/mox.pd" || fail "the upgrade changed mox.pd"
cmp -s "$root/mox.fir" "$target/mox.fir" || fail "the upgrade changed mox.fir"
[ "$(cat "$target/notes.txt")" = "our notes" ] || fail "the upgrade changed the sysop's notes"

# Installed again as it is: nothing changes, the kept file stays kept.
out=$("$install" "$program" "$records" "$manual" "$shipped" "$target") || fail "third install failed: $out"
[ "$(cat "$target/MOX.PHE")" = "$edited" ] || fail "the edited MOX.PHE was overwritten later"
[[ $out == *"unchanged $target/mox.she"* ]] || fail "mox.she not reported unchanged: $out"

# Play rewrites a saying; then the module is taken away.
sed -i '1s/.*/A SAYING OF OURS./' "$target/mox.she"
out=$("$uninstall" "$target") || fail "uninstall failed: $out"
for gone in mox mox-records mox.1 mox.shipped mox.ins MOX.PHE.new; do
  [ -e "$target/$gone" ] && fail "uninstall left $gone: $out"
done
[ "$(cat "$target/MOX.PHE")" = "$edited" ] || fail "uninstall did not keep the edited MOX.PHE"
[[ $out == *"kept $target/MOX.PHE: it differs from the one shipped"* ]] ||
  fail "no line about the kept MOX.PHE in: $out"
[ "$(head -n1 "$target/mox.she")" = "A SAYING OF OURS." ] || fail "uninstall did not keep mox.she"
[[ $out == *"kept $target/mox.she: it differs from the one shipped"* ]] ||
  fail "no line about the kept mox.she in: $out"
cmp -s "$root/mox.pd" "$target/mox.pd" || fail "uninstall did not keep mox.pd"
cmp -s "$root/mox.fir" "$target/mox.fir" || fail "uninstall did not keep mox.fir"
[[ $out == *"kept $target/mox.pd: the board's data"* ]] || fail "no line about mox.pd in: $out"
[[ $out == *"kept $target/mox.fir: the board's data"* ]] || fail "no line about mox.fir in: $out"
[ "$(cat "$target/notes.txt")" = "our notes" ] || fail "uninstall did not keep notes.txt"
[[ $out == *"kept $target/notes.txt: make install did not put it there"* ]] ||
  fail "no line about notes.txt in: $out"
kept=$(cd "$target" && LC_ALL=C ls -A | tr '\n' ' ')
[ "$kept" = "MOX.PHE mox.fir mox.pd mox.she notes.txt " ] || fail "uninstall left: $kept"
# Without the record of an install, nothing is touched.
out=$("$uninstall" "$target" 2>&1) && fail "a second uninstall succeeded: $out"
[ "$(cd "$target" && LC_ALL=C ls -A | tr '\n' ' ')" = "$kept" ] || fail "a refused uninstall removed files"

# A board that never played: nothing is left, the directory neither.
fresh="$root/board/fresh"
"$install" "$program" "$records" "$manual" "$shipped" "$fresh" >/dev/null || fail "install to $fresh failed"
out=$("$uninstall" "$fresh") || fail "uninstall of $fresh failed: $out"
[ -e "$fresh" ] && fail "uninstall left $fresh: $(ls -A "$fresh")"
echo "install and uninstall: all passed"
