#!/usr/bin/env bash
# Pictures of every window of the real program, one PNG each, taken on a
# display of its own under a window manager (openbox) with a notification
# area (trayer): to set one build's windows beside another's.
#   scripts/screenshots.sh BUILD_FOLDER OUTPUT_FOLDER
# BUILD_FOLDER is a CMake build folder of the program (glazolad,
# glazolad-guardian, glazolad-cli and tests/e2e/{layout_probe,wm_close} built
# in it). Writes main.png, tray-menu.png, settings.png, correct.png,
# choose-city.png, help.png and about.png into OUTPUT_FOLDER.
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 BUILD_FOLDER OUTPUT_FOLDER" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
for f in glazolad glazolad-guardian glazolad-cli tests/e2e/layout_probe tests/e2e/wm_close; do
  if [ ! -x "$build/$f" ]; then
    echo "Нет $build/$f: соберите программу и tests/e2e в $build" >&2
    exit 1
  fi
done
# The program must not find the desktop's own session bus: GNOME's display
# service there would take its ramps.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$build/no-session-bus"
cd "$root/tests/e2e"
exec "$root/tests/e2e/under_openbox.sh" python3 screenshots.py "$build" "$out"
