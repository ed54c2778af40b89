#!/usr/bin/env bash
# Takes away what tools/sysop/install.sh put into a module directory and keeps the
# board's own:
#   tools/sysop/uninstall.sh MODULE_DIR
# Removed: the program (mox), the records tool (mox-records), the manual page
# (mox.1), each module file still exactly as shipped (its checksum in
# MODULE_DIR/mox.shipped), each NAME.new the install wrote beside an edited
# file while it is still as written, and mox.shipped itself. Kept, each with a
# line saying why: a shipped file that differs from what was shipped (the
# sysop reworded it, or play changed it, as play changes mox.she), the board's
# data (mox.pd, mox.fir) and anything else the install did not put there. The
# directory goes too when nothing is left in it. A node still running the
# program keeps it until it ends. The host's list of modules (3rdparty.dat) is
# the installer's business (./mox there), not this script's.
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: $0 MODULE_DIR" >&2
  exit 2
fi
target=$1
record="$target/mox.shipped"
if [ ! -f "$record" ]; then
  echo "uninstall: no $record: make install did not install there; nothing removed" >&2
  exit 1
fi

sum_of() { cksum <"$1" | cut -d' ' -f1,2; }
gone() { rm -f -- "$1" && echo "removed $1"; }

for name in mox mox-records mox.1; do
  if [ -e "$target/$name" ]; then gone "$target/$name"; fi
done

declare -A shipped=()
while read -r crc size name; do
  # A name is a file of the module directory itself, never a path.
  if [ -z "$name" ] || [[ $name == */* ]]; then continue; fi
  shipped[$name]=1
  dest="$target/$name"
  if [ -f "$dest.new" ]; then
    if [ "$(sum_of "$dest.new")" = "$crc $size" ]; then
      gone "$dest.new"
    else
      echo "kept $dest.new: it differs from the one shipped (edited here)"
    fi
  fi
  [ -f "$dest" ] || continue
  if [ "$(sum_of "$dest")" = "$crc $size" ]; then
    gone "$dest"
  else
    echo "kept $dest: it differs from the one shipped (edited here, or changed by play)"
  fi
done <"$record"
gone "$record"

for left in "$target"/* "$target"/.[!.]*; do
  [ -e "$left" ] || continue
  name=$(basename "$left")
  [ -n "${shipped[$name]:-}" ] && continue # said above
  [[ $name == *.new && -n "${shipped[${name%.new}]:-}" ]] && continue
  case $name in
    mox.pd) echo "kept $left: the board's data (each player's record in the castle)" ;;
    mox.fir) echo "kept $left: the board's data (the thoughts at the fire pit)" ;;
    *) echo "kept $left: make install did not put it there" ;;
  esac
done
if rmdir -- "$target" 2>/dev/null; then
  echo "removed $target (nothing was left in it)"
fi
echo "The host's list of modules (3rdparty.dat) was not touched: the installer" \
  "(./mox, 3: Uninstall) takes the module out of it, run before make uninstall."
