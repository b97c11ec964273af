#!/usr/bin/env bash
# Installs the Debian packages that Глазолад needs to build, run and test.
# Safe to run again: it installs only what is missing.
#   scripts/deps.sh run    packages to build and run the program
#   scripts/deps.sh test   those plus everything the tests use
set -euo pipefail

run_packages=(
  build-essential cmake pkg-config dpkg-dev
  qt6-base-dev qt6-svg-dev libqt6svg6
  libx11-dev libxrandr-dev libxi-dev libxext-dev
  libxcb1-dev libxcb-randr0-dev libxcb-xinput-dev libxcb-xkb-dev libx11-xcb-dev
  libwayland-dev libwayland-bin
  qt6-qpa-plugins qt6-translations-l10n fonts-dejavu-core
  libdbus-1-dev
)
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
  clang libclang-rt-14-dev
  xvfb xauth xdotool trayer openbox x11-xserver-utils x11-utils imagemagick
  poppler-utils python3
  desktop-file-utils libglib2.0-bin x11-xkb-utils lintian appstream
  redshift libxcb-record0-dev linux-perf
  sway xwayland
  dbus-daemon python3-dbusmock python3-dbus python3-gi dbus-x11
  g++-mingw-w64-x86-64-posix wine wine64 xserver-xorg-core xserver-xorg-video-dummy libxxf86vm-dev
  librsvg2-bin icoutils nsis fonts-wine
)

want=("${run_packages[@]}")
if [ "${1:-run}" = test ]; then
  want+=("${test_packages[@]}")
fi

missing=()
for p in "${want[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Устанавливаю пакеты: ${missing[*]}" >&2
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
# Another apt (unattended upgrades, a package manager window) may hold the
# package lock: wait for it, up to ten minutes, rather than fail.
lock=(-o DPkg::Lock::Timeout=600)
"${sudo[@]}" apt-get "${lock[@]}" update -qq
"${sudo[@]}" apt-get "${lock[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
