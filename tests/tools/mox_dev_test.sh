#!/usr/bin/env bash
# ./mox-dev against stand-ins for dpkg-query, apt-get, sudo, id and make that
# write down how they were called: only the packages missing are installed
# (a package removed but for its configuration is missing too), the test
# group with the demo group, apt-get update only when something is missing,
# sudo only when not root; a failed install stops before make; without
# apt-get the packages are named and it fails. make gets the arguments.
#   tests/tools/mox_dev_test.sh
set -u
script="$(cd "$(dirname "$0")/../.." && pwd)/mox-dev"
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# The machine's own tools the script and the stand-ins use, no apt-get.
mkdir "$root/bin" "$root/fake"
for tool in awk dirname env grep id; do ln -s "$(command -v "$tool")" "$root/bin/$tool"; done
export root log=$root/log
stub() { { echo '#!/bin/bash' && cat; } >"$root/fake/$1" && chmod +x "$root/fake/$1"; }
stub dpkg-query <<'END'
state=$(grep -m1 " ${*: -1}$" "$root/state") || exit 1
printf '%s ' "${state%% *}"
END
stub apt-get <<'END'
echo "apt-get $* (${DEBIAN_FRONTEND:-})" >>"$log"
[ "$1" != install ] || [ ! -e "$root/broken" ]
END
stub sudo <<'END'
echo sudo >>"$log"
exec "$@"
END
stub make <<'END'
echo "make $*" >>"$log"
END
# run STATE ARGS...: the script on a machine whose packages are in STATE
# (lines "ii  PACKAGE" installed, "rc  PACKAGE" removed), with apt-get.
run() {
  printf '%s\n' "$1" >"$root/state"
  shift
  : >"$log"
  env -u DEBIAN_FRONTEND PATH="$root/fake:$root/bin" /bin/bash "$script" "$@" >"$root/out" 2>&1
}
installed="ii  make
ii  cmake
ii  g++"

run "ii  make
ii  cmake
rc  g++" demo MOX_SEED=3 || fail "demo without g++ failed: $(cat "$root/out")"
[ "$(cat "$log")" = "apt-get update ()
apt-get install -y g++ (noninteractive)
make demo MOX_SEED=3" ] || fail "demo with g++ removed: $(cat "$log")"

run "$installed" demo || fail "demo with all installed failed: $(cat "$root/out")"
[ "$(cat "$log")" = "make demo" ] || fail "demo with nothing missing: $(cat "$log")"

stub id <<<'echo 1000'
run "$installed" test -k || fail "test as a user failed: $(cat "$root/out")"
grep -q "^apt-get install -y libgtest-dev .*inetutils-telnet .*sshfs" "$log" ||
  fail "test as a user did not install the test group: $(cat "$log")"
grep -qw -e make -e cmake -e g++ <(grep install "$log") && fail "test installed a package it has"
[ "$(grep -c sudo "$log")" = 2 ] || fail "not root, apt-get was run without sudo: $(cat "$log")"
[ "$(tail -1 "$log")" = "make test -k" ] || fail "make test did not come last: $(cat "$log")"
grep -q "sudo apt-get: libgtest-dev" "$root/out" || fail "it did not say what it installs: $(cat "$root/out")"
rm "$root/fake/id"

touch "$root/broken"
run "" demo && fail "demo passed with apt-get failing"
grep -q '^make' "$log" && fail "make ran after apt-get failed: $(cat "$log")"

rm "$root/fake/apt-get"
run "" test && fail "test passed without apt-get"
[ -s "$log" ] && fail "without apt-get, it still ran: $(cat "$log")"
grep -q "g++ .*libgtest-dev" "$root/out" || fail "without apt-get, the packages were not named: $(cat "$root/out")"
echo "mox-dev: all passed"
