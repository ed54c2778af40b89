#!/usr/bin/env bash
# make stress over a share as two machines see it: two mounts of one
# temporary folder through the share model (mox-nfs-model, one process per
# mount, so each keeps its own cache as a machine does), odd nodes through
# the first and even nodes through the second. Unmounts, stops the model and
# removes the folder however the run ends.
#
#   tools/stress/stress_share_model.sh BUILD_DIR [mox-stress options]
#
# SHARE_MODEL_OPTIONS are handed to both mounts (mox-nfs-model's options:
# --attr-cache-ms, --negative-cache-ms, --flush-delay-ms, --exists-eacces).
set -euo pipefail
build=$(cd "$1" && pwd)
shift
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=tools/stress/stress_share_run.sh
. "$(dirname "$0")/stress_share_run.sh"
read -r -a model_options <<<"${SHARE_MODEL_OPTIONS:-}"
if [[ ! -x $build/mox-nfs-model ]]; then
  echo "stress share: no $build/mox-nfs-model: the build found no libfuse3" \
    "(Debian: fuse3, libfuse3-dev, pkg-config)" >&2
  exit 1
fi

work=$(mktemp -d /tmp/mox-share-model-XXXXXX)
model_pids=()
cleanup() {
  local pid mount
  stop_stress
  for pid in "${model_pids[@]}"; do
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  for mount in "$work/a" "$work/b"; do
    if mountpoint -q "$mount"; then umount -l "$mount" || true; fi
  done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

mkdir "$work/server" "$work/a" "$work/b"
for mount in a b; do
  "$build/mox-nfs-model" "${model_options[@]}" "$work/server" "$work/$mount" \
    2>"$work/$mount.log" &
  model_pids+=($!)
done
wait_for_mounts 50 mox-nfs-model "$work/a.log" "$work/b.log"
echo "stress share: two mounts of one folder through mox-nfs-model${model_options[*]:+ ${model_options[*]}}"
run_stress "$build" "$source_dir" "$work/tmp" "$work/a" "$work/b" "$@"
