#!/usr/bin/env bash
# make stress over a real network file system: a temporary folder mounted
# twice with sshfs from an sshd of this script's own on 127.0.0.1 (its own
# host key, user key and configuration in the temporary folder; the
# machine's ssh setup is left alone), odd nodes through the first mount and
# even nodes through the second. Unmounts, stops sshd and removes the folder
# however the run ends.
#
#   tools/stress/stress_share_sshfs.sh BUILD_DIR [mox-stress options]
#
# SSHFS_OPTIONS replaces the mount options (the default turns off sshfs's
# own caches and the kernel's).
set -euo pipefail
build=$(cd "$1" && pwd)
shift
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=tools/stress/stress_share_run.sh
. "$(dirname "$0")/stress_share_run.sh"
mount_options=${SSHFS_OPTIONS:-dir_cache=no,attr_timeout=0,entry_timeout=0,negative_timeout=0}
for tool in sshfs /usr/sbin/sshd ssh-keygen; do
  command -v "$tool" >/dev/null || {
    echo "stress share: $tool is missing (Debian: sshfs, openssh-server)" >&2
    exit 1
  }
done

work=$(mktemp -d /tmp/mox-share-sshfs-XXXXXX)
sshd_pid=""
sshfs_pids=()
made_privsep_dir=""
cleanup() {
  local pid mount
  stop_stress
  for mount in "$work/a" "$work/b"; do
    if mountpoint -q "$mount"; then fusermount3 -u "$mount" 2>/dev/null || umount -l "$mount"; fi
  done
  for pid in "${sshfs_pids[@]}"; do
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  if [[ -n $sshd_pid ]]; then
    # The sessions end once their clients have; sshd goes after them.
    for _ in $(seq 50); do
      pgrep -P "$sshd_pid" >/dev/null || break
      sleep 0.1
    done
    kill -TERM "$sshd_pid" 2>/dev/null || true
    wait "$sshd_pid" 2>/dev/null || true
  fi
  [[ -z $made_privsep_dir ]] || rmdir "$made_privsep_dir" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

mkdir "$work/server" "$work/a" "$work/b" "$work/ssh"
ssh_dir=$work/ssh
ssh-keygen -q -t ed25519 -N '' -C mox-stress-host -f "$ssh_dir/host_key"
ssh-keygen -q -t ed25519 -N '' -C mox-stress-user -f "$ssh_dir/user_key"
cp "$ssh_dir/user_key.pub" "$ssh_dir/authorized_keys"
# sshd will not start without its privilege separation folder.
if [[ ! -d /run/sshd ]]; then
  mkdir -m 0755 /run/sshd
  made_privsep_dir=/run/sshd
fi

# A free port on the loopback: sshd is tried on a few until one listens.
port=""
for _ in $(seq 10); do
  try=$((20000 + RANDOM % 40000))
  cat >"$ssh_dir/sshd_config" <<EOF
ListenAddress 127.0.0.1
Port $try
HostKey $ssh_dir/host_key
PidFile none
AuthorizedKeysFile $ssh_dir/authorized_keys
PermitRootLogin prohibit-password
PubkeyAuthentication yes
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
StrictModes no
Subsystem sftp internal-sftp
LogLevel ERROR
EOF
  /usr/sbin/sshd -D -e -f "$ssh_dir/sshd_config" 2>"$ssh_dir/sshd.log" &
  sshd_pid=$!
  for _ in $(seq 50); do
    kill -0 "$sshd_pid" 2>/dev/null || break
    if (exec 3<>"/dev/tcp/127.0.0.1/$try") 2>/dev/null; then
      port=$try
      break
    fi
    sleep 0.1
  done
  [[ -n $port ]] && break
  kill -TERM "$sshd_pid" 2>/dev/null || true
  wait "$sshd_pid" 2>/dev/null || true
  sshd_pid=""
done
if [[ -z $port ]]; then
  echo "stress share: sshd did not start:" >&2
  cat "$ssh_dir/sshd.log" >&2
  exit 1
fi
echo "[127.0.0.1]:$port $(cut -d' ' -f1,2 "$ssh_dir/host_key.pub")" >"$ssh_dir/known_hosts"

for mount in a b; do
  sshfs -f -F /dev/null -p "$port" \
    -o "IdentityFile=$ssh_dir/user_key,UserKnownHostsFile=$ssh_dir/known_hosts" \
    -o StrictHostKeyChecking=yes,BatchMode=yes \
    -o "$mount_options" \
    "root@127.0.0.1:$work/server" "$work/$mount" 2>"$work/sshfs-$mount.log" &
  sshfs_pids+=($!)
done
wait_for_mounts 100 sshfs "$work/sshfs-a.log" "$work/sshfs-b.log" "$ssh_dir/sshd.log"
echo "stress share: two sshfs mounts of one folder (-o $mount_options) from sshd on 127.0.0.1:$port"
run_stress "$build" "$source_dir" "$work/tmp" "$work/a" "$work/b" "$@"
