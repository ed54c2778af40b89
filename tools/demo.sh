#!/usr/bin/env bash
# Plays one visit in local mode against a sample board made in a temporary
# folder, then shows what the visit changed.
#   tools/demo.sh [BUILD_DIR]      (MOX_DEMO_PLAYER picks the character, default Alice)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$here/build}" && pwd)"
player="${MOX_DEMO_PLAYER:-Alice}"

board="$(mktemp -d "${TMPDIR:-/tmp}/mox-demo-XXXXXX")"
mkdir -p "$board/host" "$board/module"
cp "$here"/sample/host/* "$board/host/"
cp "$here"/module/* "$board/module/"
# The drop file names the caller on lines 6 to 8; port 0 on line 9 is local mode.
sed -i "6s/.*/$player\r/;7s/.*/$player\r/" "$board/host/info.1"

echo "Sample board in $board (host/ and module/)."
echo "Starting: mox 1 $board/host/ $board/module"
echo
status=0
"$build/mox" 1 "$board/host/" "$board/module" || status=$?
echo
echo "mox ended with exit code $status."
echo
echo "== player.dat =="
"$build/mox-records" players "$board/host/player.dat"
if [ -f "$board/module/mox.pd" ]; then
  echo
  echo "== mox.pd =="
  "$build/mox-records" visitors "$board/module/mox.pd"
fi
echo
echo "== info.1 line 5 (minutes left) =="
sed -n '5p' "$board/host/info.1" | tr -d '\r'
echo
echo "== lognow.txt =="
tr -d '\r' < "$board/host/lognow.txt"
echo
echo "The board stays in $board for a look; remove it when done."
