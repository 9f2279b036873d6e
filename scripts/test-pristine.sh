#!/usr/bin/env bash
# Runs the README's first commands on a pristine Debian 12, as a new user of Rastrum would: a
# minimal bookworm made by debootstrap in a temporary folder, with only git, make and
# ca-certificates added. There the commit under test is cloned into /root and `make run` (no
# display) and `make test` run as root; then it is cloned into a normal user's home and both run
# again as that user, who needs no root since everything is installed by then. It fails on a failed
# test, on any skip but those a test makes for want of the other kind of user, and on any step that
# waits for input.
#
# Run as root. Everything happens inside mount and process namespaces of its own, so the tests'
# mounts, CUPS and X servers end with it; the folder is removed afterwards, also after a failure or
# an interrupt, and never across a mount. The package archive and any proxy are those the
# machine's own apt configuration names.
set -euo pipefail

repo=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)
suite=bookworm
user=rastrum-user

# Skip messages that are expected where a test needs the other kind of user.
root_only_skips='^permissions do not stop root from (reading|writing)$'
# Each such test says "... needs the superuser" when it skips for want of root.
user_only_skips='needs the superuser$'

stage_times=()
timed() {
  local name=$1 start=$SECONDS
  shift
  "$@"
  stage_times+=("$name: $((SECONDS - start)) s")
}

archive_uri() {
  apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(TARGET_OF)' |
    awk -v suite="$suite" '$2 == suite && $3 == "deb" { print $1; exit }'
}

proxy_settings() {
  apt-config dump | grep -E '^Acquire::(http|https)::Proxy ' || true
}

# Every skip in a finished ctest run whose reason is not allowed for this user, as "TEST: REASON"
# lines: GoogleTest's "Skipped" with its message, QtTest's SKIP lines, a script's "skipped:".
unexpected_skips() {
  local log=$1 allowed=$2
  awk -v allowed="$allowed" '
    function report(reason) { if (reason !~ allowed) print name ": " reason }
    /^[0-9]+\/[0-9]+ Testing: / { name = $3 }
    want { want = 0; report(/^\[/ ? "(no reason given)" : $0); next }
    /: Skipped$/ { want = 1; next }
    /^SKIP   : / { reason = $0; sub(/^SKIP   : [^ ]+ /, "", reason); report(reason) }
    /^skipped: / { reason = $0; sub(/^skipped: /, "", reason); report(reason) }
  ' "$log"
}

check_skips() {
  local who=$1 log=$2 allowed=$3
  local bad
  bad=$(unexpected_skips "$log" "$allowed")
  if [ -n "$bad" ]; then
    echo "test-pristine: tests skipped as $who for a reason a fresh system should not have:" >&2
    printf '  %s\n' "$bad" >&2
    return 1
  fi
}

in_chroot() {
  local home=$1
  shift
  chroot "$root" env -i HOME="$home" PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    TERM=dumb "$@" </dev/null
}

as_root() { in_chroot /root bash -c "$1"; }
as_user() { in_chroot "/home/$user" runuser -u "$user" -- bash -c "$1"; }

make_system() {
  local uri
  uri=$(archive_uri)
  [ -n "$uri" ] || { echo "test-pristine: apt names no archive for $suite" >&2; return 1; }
  local proxy
  proxy=$(proxy_settings)
  local http_proxy_value
  http_proxy_value=$(sed -n 's/^Acquire::http::Proxy "\(.*\)";$/\1/p' <<<"$proxy")
  http_proxy=$http_proxy_value debootstrap --variant=minbase --include=git,make,ca-certificates \
    "$suite" "$root" "$uri" >"$root.debootstrap.log" 2>&1 ||
    { tail -n 20 "$root.debootstrap.log" >&2; return 1; }
  # The machine's own sources (the suite's updates and security archive too) and proxy.
  rm -f "$root/etc/apt/sources.list"
  [ -f /etc/apt/sources.list ] && cp /etc/apt/sources.list "$root/etc/apt/"
  cp -r /etc/apt/sources.list.d/. "$root/etc/apt/sources.list.d/"
  [ -z "$proxy" ] || printf '%s\n' "$proxy" >"$root/etc/apt/apt.conf.d/01proxy"
  # An installed system names itself; a debootstrapped one has no hosts file.
  [ -f "$root/etc/hosts" ] || printf '127.0.0.1\tlocalhost\n::1\tlocalhost ip6-localhost ip6-loopback\n' \
    >"$root/etc/hosts"
  cp /etc/resolv.conf "$root/etc/resolv.conf"
}

mount_system() {
  mount --rbind /dev "$root/dev"
  mount --make-rslave "$root/dev"
  mount -t tmpfs tmpfs "$root/dev/shm"
  mount -t proc proc "$root/proc"
  mount --rbind /sys "$root/sys"
  mount --make-rslave "$root/sys"
  mount -t tmpfs tmpfs "$root/run"
  # Packages already downloaded on this machine are not downloaded again; apt checks each one.
  mount --bind /var/cache/apt/archives "$root/var/cache/apt/archives"
}

clone_as_root() { as_root "git -c advice.detachedHead=false clone -q /tmp/rastrum.bundle /root/rastrum"; }
clone_as_user() {
  as_root "useradd --create-home --shell /bin/bash $user"
  as_user "git -c advice.detachedHead=false clone -q /tmp/rastrum.bundle ~/rastrum"
}

# The part that runs inside the namespaces.
inside() {
  root=$1
  timed debootstrap make_system
  mount_system
  git -C "$repo" bundle create "$root/tmp/rastrum.bundle" HEAD 2>/dev/null
  chmod 0644 "$root/tmp/rastrum.bundle"
  clone_as_root
  timed "make run as root" as_root "cd ~/rastrum && make run"
  timed "make test as root" as_root "cd ~/rastrum && make test"
  check_skips root "$root/root/rastrum/build/Testing/Temporary/LastTest.log" "$root_only_skips"
  clone_as_user
  timed "make run as $user" as_user "cd ~/rastrum && make run"
  timed "make test as $user" as_user "cd ~/rastrum && make test"
  check_skips "$user" "$root/home/$user/rastrum/build/Testing/Temporary/LastTest.log" "$user_only_skips"
  printf 'test-pristine: %s\n' "${stage_times[@]}"
}

if [ "${1:-}" = --inside ]; then
  inside "$2"
  exit 0
fi

[ "$(id -u)" -eq 0 ] || { echo "test-pristine: run as root (it builds a Debian system with debootstrap)" >&2; exit 1; }
for tool in debootstrap unshare chroot; do
  command -v "$tool" >/dev/null || { echo "test-pristine: $tool is missing (make deps installs it)" >&2; exit 1; }
done

start=$SECONDS
work=$(mktemp -d "${TMPDIR:-/var/tmp}/rastrum-pristine.XXXXXX")
child=
cleanup() {
  local status=$?
  [ $status -eq 0 ] || echo "test-pristine: failed (exit $status) after $((SECONDS - start)) s" >&2
  if [ -n "$child" ]; then
    kill -KILL "$child" 2>/dev/null || true
    wait "$child" 2>/dev/null || true
  fi
  # The namespace's processes end as its first one does; wait until none has its root in the folder.
  local tries=0
  while [ $tries -lt 150 ] && ls -l /proc/[0-9]*/root 2>/dev/null | grep -q -F "$work/"; do
    sleep 0.2
    tries=$((tries + 1))
  done
  # The mounts belong to the namespace, which ended with its last process; one still seen here
  # would be the host's, and nothing is removed across it.
  if findmnt -rn -o TARGET | grep -q -F "$work/"; then
    echo "test-pristine: something is still mounted under $work; left in place" >&2
    return
  fi
  rm -rf --one-file-system "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

unshare --mount --pid --fork --kill-child --mount-proc --propagation private \
  bash "$0" --inside "$work/system" &
child=$!
wait "$child"
child=
echo "test-pristine: passed in $((SECONDS - start)) s"
