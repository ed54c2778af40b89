#!/usr/bin/env bash
# Plays one visit in local mode against a sample board made in a temporary
# folder, then shows what the visit changed.
#   tools/sysop/demo.sh [BUILD_DIR]      (MOX_DEMO_PLAYER picks the character, default Alice)
# The sample characters were last in the castle long ago (sample/module/mox.pd),
# so each visit is the first of a new day: the roll-over runs and the temple
# lets a candle be lit.
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${1:-$here/build}" && pwd)"
player="${MOX_DEMO_PLAYER:-Alice}"

board="$(mktemp -d "${TMPDIR:-/tmp}/mox-demo-XXXXXX")"
# Until the visit has been played, the folder goes again however the demo
# ends: a failure, or Ctrl-C at the pause, a hang-up or a TERM (each then
# ends the demo as that signal would). Once played, it stays, as the summary
# says.
remove_board() { rm -rf "$board"; }
trap remove_board EXIT
for signal in INT TERM HUP; do
  # shellcheck disable=SC2064 # each trap names its own signal, expanded now
  trap "remove_board; trap - $signal EXIT; kill -$signal \$\$" "$signal"
done
mkdir -p "$board/host" "$board/module"
cp "$here"/sample/host/* "$board/host/"
cp "$here"/module/* "$here"/sample/module/* "$board/module/"
# The drop file names the caller on lines 6 to 8; port 0 on line 9 is local mode.
sed -i "6s/.*/$player\r/;7s/.*/$player\r/" "$board/host/info.1"

echo "Sample board in $board (host/ and module/)."
echo "Starting: mox 1 $board/host/ $board/module"
# The game is drawn in the terminal's alternate screen, which hides the lines
# above while it runs: give the sysop a moment to read them first.
if [ -t 0 ]; then
  read -r -p "Press Enter to start the visit as $player (Ctrl-C to stop)... "
fi
visitors="$board/module/mox.pd"
visitors_before=$([ -f "$visitors" ] && "$build/mox-records" visitors "$visitors" || echo "(none)")
status=0
"$build/mox" 1 "$board/host/" "$board/module" || status=$?
trap - EXIT INT TERM HUP
echo
echo "mox ended with exit code $status."
echo
echo "== player.dat =="
"$build/mox-records" players "$board/host/player.dat"
echo
echo "== mox.pd before the visit (a last visit long ago: this one begins a new day) =="
echo "$visitors_before"
echo
echo "== mox.pd after it =="
"$build/mox-records" visitors "$visitors"
echo
echo "== info.1 line 5 (minutes left) =="
sed -n '5p' "$board/host/info.1" | tr -d '\r'
echo
echo "== lognow.txt (the news) =="
"$build/mox-records" news "$board/host/lognow.txt"
echo
echo "The board stays in $board; remove it when done."
