# shellcheck shell=bash
# Sourced by stress_share_model.sh and stress_share_sshfs.sh: runs mox-stress
# with its nodes over two mounts, and stops it and the programs it started
# when the script is cut short, so that nothing holds the mounts open.
stress_pid=""

# run_stress BUILD_DIR SOURCE_DIR SCRATCH MOUNT_A MOUNT_B [mox-stress options]
# The stress keeps its own scratch files (the visit log) in SCRATCH.
run_stress() {
  local build=$1 source=$2 scratch=$3 first=$4 second=$5
  shift 5
  mkdir -p "$scratch"
  TMPDIR=$scratch "$build/mox-stress" --mox "$build/mox" --source "$source" \
    --mounts "$first,$second" "$@" &
  stress_pid=$!
  # A wait, unlike a command in the foreground, lets a signal's trap run at once.
  wait "$stress_pid"
}

stop_stress() {
  if [[ -z $stress_pid ]] || ! kill -0 "$stress_pid" 2>/dev/null; then return 0; fi
  # Held still, so that it starts no further program while its own are ended.
  kill -STOP "$stress_pid" 2>/dev/null || true
  pkill -KILL -P "$stress_pid" || true
  kill -KILL "$stress_pid" 2>/dev/null || true
  wait "$stress_pid" 2>/dev/null || true
}
