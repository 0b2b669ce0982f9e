#!/usr/bin/env bash
# Installs every Debian package that building, testing, packaging (cpack -G DEB and the checks of
# what it installs) and the headless test desktops (and the chroot of a current Debian for them) need.
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git clang-format clang-tidy
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 qt6-qpa-plugins libqt6sql6-sqlite
  libglib2.0-dev libicu-dev libsodium-dev libsystemd-dev
  libxcb1-dev libxcb-ewmh-dev libxcb-icccm4-dev libxcb-res0-dev
  libwayland-dev libwayland-bin
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth openbox tint2 xfce4-panel xterm x11-apps x11-utils x11-xserver-utils xdotool
  sway foot xwayland qt6-wayland kwin-wayland waybar gnome-shell dconf-cli
  dbus dbus-x11 at-spi2-core imagemagick fonts-dejavu-core
  adwaita-icon-theme hicolor-icon-theme
  xfce4-indicator-plugin ayatana-indicator-application
  util-linux procps openssl python3 debootstrap
  qt6-l10n-tools qt6-tools-dev librsvg2-bin
  dpkg-dev desktop-file-utils appstream groff-base
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
