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

# wait_for_mounts TRIES WHAT LOG_FOR_A LOG_FOR_B [MORE_LOGS...]: waits up to
# TRIES tenths of a second for both mounts ($work/a and $work/b); on failure
# names WHAT, shows the mount's log and the others, and exits 1.
wait_for_mounts() {
  local tries=$1 what=$2 log_a=$3 log_b=$4
  shift 4
  for _ in $(seq "$tries"); do
    mountpoint -q "$work/a" && mountpoint -q "$work/b" && break
    sleep 0.1
  done
  local mount log
  for mount in a b; do
    if ! mountpoint -q "$work/$mount"; then
      log=$log_a
      [[ $mount == b ]] && log=$log_b
      echo "stress share: $what did not mount $work/$mount:" >&2
      cat "$log" "$@" >&2
      exit 1
    fi
  done
}

stop_stress() {
  if [[ -z $stress_pid ]] || ! kill -0 "$stress_pid" 2>/dev/null; then return 0; fi
  # Held still, so that it starts no further program while its own are ended.
  kill -STOP "$stress_pid" 2>/dev/null || true
  pkill -KILL -P "$stress_pid" || true
  kill -KILL "$stress_pid" 2>/dev/null || true
  wait "$stress_pid" 2>/dev/null || true
}
