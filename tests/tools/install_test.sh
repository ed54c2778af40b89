#!/usr/bin/env bash
# tools/install.sh on a temporary module directory: a fresh install (the
# program stripped, the manual page beside it), a reinstall over a reworded
# MOX.PHE (kept, the new one beside it) and an edited manual page (replaced),
# and an update of a file nobody touched.
#   tests/tools/install_test.sh PROGRAM
set -u
here="$(cd "$(dirname "$0")/../.." && pwd)"
install="$here/tools/install.sh"
manual="$here/doc/mox.1"
program=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

shipped="$root/shipped"
cp -r "$here/module" "$shipped"
target="$root/board/mox"

out=$("$install" "$program" "$manual" "$shipped" "$target") || fail "fresh install failed: $out"
[ -x "$target/mox" ] || fail "no program in $target"
strip -o "$root/stripped" "$program" || fail "cannot strip $program"
cmp -s "$root/stripped" "$target/mox" || fail "the program installed is not the one built, stripped"
readelf -S --wide "$target/mox" | grep -qE ' \.(symtab|debug_[a-z]+) ' &&
  fail "the program installed keeps its symbols or debug information"
version=$("$target/mox" --version) || fail "the program installed does not run"
[[ $version == "Gravenholt version: "* ]] || fail "the program installed says: $version"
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

# The sysop rewords a screen and the manual page; the next release changes
# both module files.
printf 'our board' >>"$target/MOX.PHE"
edited=$(cat "$target/MOX.PHE")
printf 'our notes' >>"$target/mox.1"
printf 'new release' >>"$shipped/MOX.PHE"
printf 'new release' >>"$shipped/mox.she"
out=$("$install" "$program" "$manual" "$shipped" "$target") || fail "reinstall failed: $out"
[ "$(cat "$target/MOX.PHE")" = "$edited" ] || fail "the edited MOX.PHE was overwritten"
cmp -s "$shipped/MOX.PHE" "$target/MOX.PHE.new" || fail "MOX.PHE.new is not the new one"
[[ $out == *"kept $target/MOX.PHE"*"the new one is $target/MOX.PHE.new"* ]] ||
  fail "no line about the kept MOX.PHE in: $out"
cmp -s "$shipped/mox.she" "$target/mox.she" || fail "the untouched mox.she was not updated"
[ -e "$target/mox.she.new" ] && fail "mox.she.new written for an untouched file"
# The page describes the program beside it, so it is replaced with it.
cmp -s "$manual" "$target/mox.1" || fail "the edited mox.1 was not replaced by the new one"
[ -e "$target/mox.1.new" ] && fail "mox.1.new written"

# Installed again as it is: nothing changes, the kept file stays kept.
out=$("$install" "$program" "$manual" "$shipped" "$target") || fail "third install failed: $out"
[ "$(cat "$target/MOX.PHE")" = "$edited" ] || fail "the edited MOX.PHE was overwritten later"
[[ $out == *"unchanged $target/mox.she"* ]] || fail "mox.she not reported unchanged: $out"
echo "install: all passed"
