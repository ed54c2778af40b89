#!/usr/bin/env bash
# Fails when a source file under src/ includes a header from a layer above its
# own. The layers, from the foundation up; a folder may include its own layer
# and any layer below it.
#   tools/dev/check_layers.sh [ROOT]     (ROOT holds src/; the repository by default)
set -euo pipefail
cd "${1:-$(dirname "$0")/../..}"

layers=(base platform door/serial door text data screens castle app)
# Every shared file is read, locked and written in data/, one file of it per
# shared file: the screens and the places reach files only through it.
files_below_only=(platform/files.h platform/lock_file.h)
file_free_layers=(screens castle)

# The layer of a path below src/: the longest layer name it starts with.
layer_rank() {
  local path=$1 best=-1 best_len=0 i
  for i in "${!layers[@]}"; do
    local name=${layers[$i]}
    if [[ $path == "$name/"* && ${#name} -gt $best_len ]]; then
      best=$i
      best_len=${#name}
    fi
  done
  echo "$best"
}

status=0
while IFS= read -r file; do
  own_path=${file#src/}
  own=$(layer_rank "$own_path")
  if [[ $own -lt 0 ]]; then
    echo "$file: not in any layer (${layers[*]})"
    status=1
    continue
  fi
  while IFS=: read -r line target; do
    target=${target#*\"}
    target=${target%\"*}
    [[ $target == */* ]] || continue  # a header beside it
    rank=$(layer_rank "$target")
    if [[ $rank -lt 0 ]]; then
      echo "$file:$line: includes $target, which is in no layer"
      status=1
    elif [[ $rank -gt $own ]]; then
      echo "$file:$line: ${layers[$own]} includes $target from ${layers[$rank]}, a layer above it"
      status=1
    elif [[ " ${files_below_only[*]} " == *" $target "* && " ${file_free_layers[*]} " == *" ${layers[$own]} "* ]]; then
      echo "$file:$line: ${layers[$own]} includes $target: the board's and the module's files are read, locked and written in data/ alone"
      status=1
    fi
  done < <(grep -n '^#include "' "$file" || true)
done < <(find src -name '*.h' -o -name '*.cc' | sort)

if [[ $status -eq 0 ]]; then
  echo "layers: every include points down (${layers[*]})"
fi
exit $status
