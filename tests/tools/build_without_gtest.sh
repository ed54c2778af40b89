#!/usr/bin/env bash
# A board without GoogleTest: make install, in a fresh build directory
# configured as if GoogleTest could not be found, builds mox and mox-records
# alone and puts a stripped program under 1 MiB that runs, the records tool,
# stripped, and the manual page into a temporary module directory. .ci/run
# runs it after make test.
#   tests/tools/build_without_gtest.sh
set -u
here="$(cd "$(dirname "$0")/../.." && pwd)"
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
# The program is about 532,000 bytes stripped and 12 MB as built: the bound
# catches a program left unstripped or linked with what it does not need.
limit=1048576 # bytes: 1 MiB

build="$root/build" target="$root/module"
started=$(date +%s)
out=$(make -C "$here" --no-print-directory install MODULE_DIR="$target" INSTALL_BUILD="$build" \
  INSTALL_CONFIGURE=-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON 2>&1) ||
  fail "make install without GoogleTest failed: $out"
seconds=$(($(date +%s) - started))

[[ $out == *"GoogleTest not found: building mox and the tools without the test suite"* ]] ||
  fail "the configure did not say the tests are left out: $out"
for other in mox_tests mox-stress mox-walk-bench; do
  [ -e "$build/$other" ] && fail "make install built $other too"
done

program="$target/mox"
version=$("$program" --version) || fail "the installed program does not run"
[[ $version == "Gravenholt version: "* ]] || fail "the installed program says: $version"
readelf -S --wide "$program" | grep -qE ' \.(symtab|debug_[a-z]+) ' &&
  fail "the installed program keeps its symbols or debug information"
size=$(stat -c %s "$program")
[ "$size" -lt "$limit" ] || fail "the installed program is $size bytes, not under $limit"
[ -f "$target/mox.1" ] || fail "no manual page in $target"
records="$target/mox-records"
visitors=$("$records" visitors "$here/sample/module/mox.pd") || fail "the installed mox-records does not run"
[[ $visitors == *$'\nAlice '* ]] || fail "the installed mox-records shows no Alice: $visitors"
readelf -S --wide "$records" | grep -qE ' \.(symtab|debug_[a-z]+) ' &&
  fail "the installed mox-records keeps its symbols or debug information"
echo "build without GoogleTest: mox and mox-records built and installed in ${seconds} s;" \
  "mox stripped, $size bytes; mox-records stripped, $(stat -c %s "$records") bytes: OK"
