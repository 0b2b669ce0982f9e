#!/usr/bin/env bash
# Builds a chroot of a current Debian with the compositors of today's desktops in it (GNOME Shell,
# KWin, Xwayland, Qt's Wayland plugin, D-Bus, dconf), so that Quorvane's tests can run against them
# from this machine, and prints its folder. A chroot that is already complete is reused at once;
# one that lacks packages gets them; one left half-built is built again. Needs root (debootstrap,
# chroot) and the Debian mirror this machine's apt already uses: a mirror that cannot be reached
# fails the build, it is not skipped. Several runs at once wait for each other.
#
#   debian-chroot.sh [--suite SUITE] [--cache FOLDER]
#
#   --suite SUITE    trixie (Debian 13, the default) or forky (testing)
#   --cache FOLDER   where chroots are kept (default: the project's .cache/chroots, or
#                    QUORVANE_CHROOT_CACHE when set)
set -euo pipefail

suite=trixie
cache=${QUORVANE_CHROOT_CACHE:-$(cd "$(dirname "$0")/.." && pwd)/.cache/chroots}
# kwin-common carries KWin's /WindowsRunner, which kwin-wayland does not pull in.
packages=(gnome-shell kwin-wayland kwin-common qt6-wayland xwayland dbus dconf-service dconf-cli)

usage() {
    sed -n '2,/^set -euo/p' "$0" | sed '$d' | sed 's/^# \{0,1\}//' >&2
    exit 2
}

while [ $# -gt 0 ]; do
    case "$1" in
        --suite) suite=${2:?}; shift 2 ;;
        --cache) cache=${2:?}; shift 2 ;;
        -h|--help) usage ;;
        *) echo "debian-chroot: unknown argument $1" >&2; usage ;;
    esac
done
case "$suite" in
    trixie|forky) ;;
    *) echo "debian-chroot: unknown suite $suite (trixie or forky)" >&2; exit 2 ;;
esac
[ "$(id -u)" -eq 0 ] || { echo "debian-chroot: needs root (debootstrap, chroot)" >&2; exit 1; }
command -v debootstrap >/dev/null ||
    { echo "debian-chroot: debootstrap is not installed (scripts/install-deps.sh)" >&2; exit 1; }

log() { echo "debian-chroot: $*" >&2; }

# The first Debian mirror of this machine's apt sources, deb822 or one-line.
mirror() {
    local uri
    uri=$(sed -n 's/^URIs:[[:space:]]*\([^[:space:]]*\).*/\1/p' /etc/apt/sources.list.d/*.sources 2>/dev/null |
              grep -v -- '-security' | head -n1)
    [ -n "$uri" ] ||
        uri=$(sed -n 's/^deb[[:space:]]\+\(\[[^]]*\][[:space:]]\+\)\{0,1\}\([^[:space:]]*\).*/\2/p' \
                  /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
                  grep -v -- '-security' | head -n1)
    echo "${uri:-http://deb.debian.org/debian}"
}

root=$cache/$suite
mkdir -p "$cache"
exec 9>"$cache/$suite.lock"
flock 9
# The chroot's apt, inside a mount namespace of its own so nothing stays mounted on the host.
in_chroot() {
    unshare --mount --propagation private -- sh -c '
        root=$1; shift
        mount -t proc proc "$root/proc"
        mount --rbind /dev "$root/dev"
        exec chroot "$root" "$@"' sh "$root" env DEBIAN_FRONTEND=noninteractive "$@"
}
missing_packages() {
    local installed p
    # dpkg-query fails when any of them is unknown to it, and still lists the others.
    installed=$({ in_chroot dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true; } |
                    sed -n 's/ install ok installed$//p')
    for p in "${packages[@]}"; do
        grep -qxF "$p" <<<"$installed" || echo "$p"
    done
}
# What an interrupted debootstrap left mounted in the chroot (its /proc, /sys), deepest first, so
# that removing the chroot never reaches into the host's.
unmount_below() {
    local mount_point
    awk -v root="$root/" 'index($2, root) == 1 { print $2 }' /proc/self/mounts | sort -r |
        while read -r mount_point; do umount --lazy "$mount_point"; done
    ! awk -v root="$root/" 'index($2, root) == 1 { found = 1 } END { exit !found }' /proc/self/mounts
}

if [ ! -f "$root/.quorvane-base" ]; then
    # A base system left half-built by an interrupted run is no base to build on.
    if [ -e "$root" ]; then
        unmount_below || { log "could not unmount what is mounted below $root"; exit 1; }
        rm -rf --one-file-system "$root"
    fi
    log "building a $suite chroot in $root (minutes, once)"
    debootstrap --variant=minbase "$suite" "$root" "$(mirror)" >&2 ||
        { log "debootstrap failed; its log is $root/debootstrap/debootstrap.log"; exit 1; }
    touch "$root/.quorvane-base"
fi

# Testing's release file may be past its Valid-Until in a mirror's snapshot.
if [ "$suite" = forky ]; then
    echo 'Acquire::Check-Valid-Until "false";' >"$root/etc/apt/apt.conf.d/99quorvane-valid-until"
fi
mapfile -t missing < <(missing_packages)
if [ ${#missing[@]} -gt 0 ]; then
    log "installing ${missing[*]}"
    in_chroot apt-get update -qq >&2
    in_chroot apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
    in_chroot apt-get clean
    mapfile -t missing < <(missing_packages)
    [ ${#missing[@]} -eq 0 ] || { log "not installed after all: ${missing[*]}"; exit 1; }
fi
echo "$root"
