#!/usr/bin/env bash
# doc/systemd's units for telnet callers without a BBS in front, as far as
# they run without systemd itself as the service manager: systemd-analyze
# reads both (node 3's socket, one instance of the service), and the
# service's Environment= and ExecStart=, given the instance name systemd
# gives a caller who reached node 3's port, run behind
# systemd-socket-activate --inetd on a free port of 127.0.0.1 (the
# connection the standard handles, no controlling terminal, as under
# systemd). A raw client (bash's /dev/tcp, no telnet) walks from the
# version screen to the gate and back to the realm; the visit must be node
# 3's (its drop file info.3 is the only one), end as "left" and write
# Alice's record into mox.pd. Exit 77 (a skip) without systemd-socket-activate.
#   tests/tools/systemd_socket_test.sh PROGRAM
set -u
here="$(cd "$(dirname "$0")/../.." && pwd)"
program=$1
if ! command -v systemd-socket-activate >/dev/null; then
  echo "SKIP: no systemd-socket-activate (Debian: systemd)"
  exit 77
fi
root=$(mktemp -d)
activator=
cleanup() {
  # The activator leads a session of its own, mox inside it.
  if [ -n "$activator" ]; then kill -- -"$activator" 2>/dev/null; fi
  exec 3>&- 2>/dev/null
  rm -rf "$root"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  [ -f "$root/activator.log" ] && sed 's/^/  activator: /' "$root/activator.log"
  exit 1
}
units="$here/doc/systemd"
socket_unit="$units/mox-node@.socket" service_unit="$units/mox-node@.service"
node=3

# systemd-analyze refuses a unit with a fatal error and only warns about a
# setting it ignores (a misspelt value, an unknown key): either fails here.
if command -v systemd-analyze >/dev/null; then
  mkdir "$root/units"
  cp "$socket_unit" "$service_unit" "$root/units/"
  cp "$service_unit" "$root/units/mox-node@0-x.service"
  for unit in "mox-node@$node.socket" "mox-node@0-x.service"; do
    out=$(systemd-analyze verify "$root/units/$unit" 2>&1) || fail "systemd-analyze refuses $unit: $out"
    [[ $out == *mox-node@* ]] && fail "systemd-analyze warns about $unit: $out"
  done
fi

# The board: the sample host's files as node 3's (port 1 on line 9, a FOSSIL
# line), the module's files, no mox.pd yet.
board="$root/board"
mkdir -p "$board/host" "$board/module"
cp "$here"/sample/host/* "$board/host/"
cp "$here"/module/* "$board/module/"
mv "$board/host/info.1" "$board/host/info.$node"
mv "$board/host/node1.dat" "$board/host/node$node.dat"
sed -i '9s/.*/1\r/;10s/.*/38400\r/;11s/.*/38400\r/;12s/.*/FOSSIL\r/' "$board/host/info.$node"

# The instance name systemd gives a connection to node 3's socket, and the
# service's command line as systemd runs it: specifiers (%i, %%) replaced
# when the unit is loaded, $$ when the command starts; the paths of the
# examples pointed at the board.
listen=$(sed -n 's/^ListenStream=//p' "$socket_unit" | sed "s/%i/$node/g")
[[ $listen == *:* ]] || listen="127.0.0.1:$listen"
export INSTANCE="0-$listen-127.0.0.1:50314"
exec_start=$(sed -n 's/^ExecStart=//p' "$service_unit")
[ -n "$exec_start" ] || fail "no ExecStart= in $service_unit"
exec_start=${exec_start//\/opt\/board\/mox\/mox/$program}
exec_start=${exec_start//\/opt\/board\/kesh\//$board/host/}
exec_start=${exec_start//\/opt\/board\/mox/$board/module}
exec_start=$(perl -pe 's/%(.)/$1 eq "%" ? "%" : $1 eq "i" ? $ENV{INSTANCE} : die "specifier %$1\n"/ge; s/\$\$/\$/g' <<<"$exec_start") ||
  fail "a specifier the test does not know in: $exec_start"
printf '#!/bin/bash\nexec %s\n' "$exec_start" >"$root/exec-start"
chmod +x "$root/exec-start"
settings=()
while read -r -a words; do
  for word in "${words[@]}"; do settings+=(-E "$word"); done
done < <(sed -n 's/^Environment=//p' "$service_unit")
settings+=(-E "MOX_LOG=$root/mox.log" -E MOX_SEED=3)
for keep in ASAN_OPTIONS UBSAN_OPTIONS; do
  [ -n "${!keep:-}" ] && settings+=(-E "$keep=${!keep}")
done

# A free port: a few tries at random ones.
for _ in 1 2 3 4 5 6 7 8; do
  port=$((20000 + RANDOM % 40000))
  rm -f "$root/activator.pid"
  setsid env -i PATH="$PATH" bash -c 'echo $$ >"$0"; exec "$@"' "$root/activator.pid" \
    systemd-socket-activate --inetd --accept --listen="127.0.0.1:$port" "${settings[@]}" \
    "$root/exec-start" >"$root/activator.log" 2>&1 </dev/null &
  listening=no
  for _ in $(seq 50); do
    [ -z "$activator" ] && [ -s "$root/activator.pid" ] && activator=$(cat "$root/activator.pid")
    if grep -qs "^Listening on" "$root/activator.log"; then listening=yes; break; fi
    [ -n "$activator" ] && ! kill -0 "$activator" 2>/dev/null && break
    sleep 0.1
  done
  [ "$listening" = yes ] && break
  [ -n "$activator" ] && kill -- -"$activator" 2>/dev/null
  activator=
done
[ "$listening" = yes ] || fail "systemd-socket-activate found no free port"

seen="$root/seen"
exec 3<>"/dev/tcp/127.0.0.1/$port" || fail "cannot connect to 127.0.0.1:$port"
cat <&3 >"$seen" &
reader=$!
# What the caller saw, without its colours and telnet bytes.
screen() { sed 's/\x1b\[[0-9;]*[A-Za-z]//g' "$seen" | tr -d '\377\373\375\001\003\000'; }
wait_for() {
  for _ in $(seq 100); do
    screen | grep -qF "$1" && return 0
    sleep 0.1
  done
  fail "the caller never saw '$1'; saw: $(screen | tail -5)"
}
wait_for "Gravenholt version"
printf '\r' >&3
wait_for "(press any key)"
printf '\r' >&3
wait_for "Your command, Alice"
printf 'R' >&3
wait_for "You turn your back on Gravenholt"
# The program ends and the connection with it.
for _ in $(seq 100); do
  kill -0 "$reader" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$reader" 2>/dev/null && fail "the connection stayed open after the visit"
exec 3>&-

grep -q "Child [0-9]* died with code 0" "$root/activator.log" || fail "mox did not end with 0"
grep -q "node $node start: caller Alice, port 1 (telnet:stdio), driver FOSSIL" "$root/mox.log" ||
  fail "no start of node $node's visit on telnet:stdio in the log: $(cat "$root/mox.log")"
grep -q "node $node end: left" "$root/mox.log" || fail "the visit did not end as left: $(cat "$root/mox.log")"
[ -f "$board/module/mox.pd" ] || fail "no mox.pd after the visit"
grep -aq "Alice" "$board/module/mox.pd" || fail "mox.pd holds no record of Alice"
echo "systemd units: node $node's caller on 127.0.0.1:$port played a visit: all passed"
