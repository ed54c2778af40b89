#!/usr/bin/env bash
# Puts the program, the records tool (mox-records), the manual page and the
# module's files into a module directory, fresh or over an earlier install:
#   tools/sysop/install.sh PROGRAM RECORDS_TOOL MANUAL_PAGE SHIPPED_MODULE_DIR MODULE_DIR
# A file there that differs from what was shipped last time (the sysop
# reworded a screen, or play changed it) is kept, and the new one is written
# beside it as NAME.new. What was shipped is remembered in MODULE_DIR/mox.shipped
# (a checksum and a name a line), so an untouched file from an older install is
# simply replaced. The program and the records tool are always replaced,
# stripped of their symbols and debug information, each by a rename, so a node
# still running the old program keeps it until it ends. The manual page (mox.1)
# is always replaced too: it describes the program beside it, and an older page
# kept would not. tools/sysop/uninstall.sh takes all this away again.
set -euo pipefail
if [ $# -ne 5 ]; then
  echo "usage: $0 PROGRAM RECORDS_TOOL MANUAL_PAGE SHIPPED_MODULE_DIR MODULE_DIR" >&2
  exit 2
fi
program=$1 records=$2 manual=$3 shipped=$4 target=$5
[ -x "$program" ] || { echo "install: $program is not a program" >&2; exit 1; }
[ -x "$records" ] || { echo "install: $records is not a program" >&2; exit 1; }
[ -f "$manual" ] || { echo "install: no manual page at $manual" >&2; exit 1; }
mkdir -p "$target"
record="$target/mox.shipped"
fresh_record="$target/mox.shipped.tmp.$$"
trap 'rm -f "$fresh_record" "$target/mox.tmp.$$" "$target/mox-records.tmp.$$" "$target/mox.1.tmp.$$"' EXIT
: >"$fresh_record"

sum_of() { cksum <"$1" | cut -d' ' -f1,2; }
shipped_sum() { [ -f "$record" ] && awk -v n="$1" '$3 == n { print $1 " " $2 }' "$record"; }

install -m 755 -s "$program" "$target/mox.tmp.$$"
mv -f "$target/mox.tmp.$$" "$target/mox"
echo "installed $target/mox"
install -m 755 -s "$records" "$target/mox-records.tmp.$$"
mv -f "$target/mox-records.tmp.$$" "$target/mox-records"
echo "installed $target/mox-records (what player.dat, mox.pd and the news hold: $target/mox-records players|visitors|news FILE)"
install -m 644 "$manual" "$target/mox.1.tmp.$$"
mv -f "$target/mox.1.tmp.$$" "$target/mox.1"
echo "installed $target/mox.1 (read it with: man -l $target/mox.1)"

for source in "$shipped"/*; do
  [ -f "$source" ] || continue
  name=$(basename "$source")
  dest="$target/$name"
  new_sum=$(sum_of "$source")
  if [ ! -e "$dest" ]; then
    cp "$source" "$dest"
    echo "installed $dest"
  elif [ "$(sum_of "$dest")" = "$new_sum" ]; then
    echo "unchanged $dest"
  elif [ "$(sum_of "$dest")" = "$(shipped_sum "$name" || true)" ]; then
    cp "$source" "$dest.tmp.$$"
    mv -f "$dest.tmp.$$" "$dest"
    echo "updated $dest"
  else
    cp "$source" "$dest.new"
    echo "kept $dest: it differs from the one shipped (edited here); the new one is $dest.new"
  fi
  echo "$new_sum $name" >>"$fresh_record"
done
mv -f "$fresh_record" "$record"
echo "Now run the installer there: cd $target && ./mox"
