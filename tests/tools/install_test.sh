#!/usr/bin/env bash
# tools/install.sh on a temporary module directory: a fresh install, a
# reinstall over a reworded MOX.PHE (kept, the new one beside it), and an
# update of a file nobody touched.
#   tests/tools/install_test.sh PROGRAM
set -u
here="$(cd "$(dirname "$0")/../.." && pwd)"
install="$here/tools/install.sh"
program=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

shipped="$root/shipped"
cp -r "$here/module" "$shipped"
target="$root/board/mox"

out=$("$install" "$program" "$shipped" "$target") || fail "fresh install failed: $out"
[ -x "$target/mox" ] || fail "no program in $target"
cmp -s "$program" "$target/mox" || fail "the program installed is not the one built"
for f in "$shipped"/*; do
  name=$(basename "$f")
  cmp -s "$f" "$target/$name" || fail "$name not installed as shipped"
  [ -e "$target/$name.new" ] && fail "$name.new written on a fresh install"
done
[[ $out == *"Now run the installer there: cd $target && ./mox"* ]] || fail "no next step in: $out"

# The sysop rewords a screen; the next release changes both files.
printf 'our board' >>"$target/MOX.PHE"
edited=$(cat "$target/MOX.PHE")
printf 'new release' >>"$shipped/MOX.PHE"
printf 'new release' >>"$shipped/mox.she"
out=$("$install" "$program" "$shipped" "$target") || fail "reinstall failed: $out"
[ "$(cat "$target/MOX.PHE")" = "$edited" ] || fail "the edited MOX.PHE was overwritten"
cmp -s "$shipped/MOX.PHE" "$target/MOX.PHE.new" || fail "MOX.PHE.new is not the new one"
[[ $out == *"kept $target/MOX.PHE"*"the new one is $target/MOX.PHE.new"* ]] ||
  fail "no line about the kept MOX.PHE in: $out"
cmp -s "$shipped/mox.she" "$target/mox.she" || fail "the untouched mox.she was not updated"
[ -e "$target/mox.she.new" ] && fail "mox.she.new written for an untouched file"

# Installed again as it is: nothing changes, the kept file stays kept.
out=$("$install" "$program" "$shipped" "$target") || fail "third install failed: $out"
[ "$(cat "$target/MOX.PHE")" = "$edited" ] || fail "the edited MOX.PHE was overwritten later"
[[ $out == *"unchanged $target/mox.she"* ]] || fail "mox.she not reported unchanged: $out"
echo "install: all passed"
