#!/usr/bin/env bash
# Runs a command on a virtual display of its own under a real window manager
# (openbox), with a runtime folder of its own: the journeys of the program's
# windows on a desktop. Everything it starts ends with it.
#   under_openbox.sh COMMAND...
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/scripts/xvfb.sh"

runtime=$(mktemp -d)
chmod 700 "$runtime"
wm_pid=
cleanup() {
  if [ -n "$wm_pid" ]; then
    kill "$wm_pid" 2>/dev/null || true
    wait "$wm_pid" 2>/dev/null || true
  fi
  stop_xvfb
  rm -rf "$runtime"
}
trap cleanup EXIT

start_xvfb
export XDG_RUNTIME_DIR=$runtime
openbox --sm-disable >/dev/null 2>&1 &
wm_pid=$!
for i in $(seq 1 100); do
  if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
    break
  fi
  if ! kill -0 "$wm_pid" 2>/dev/null || [ "$i" -eq 100 ]; then
    echo "openbox не запустился на $DISPLAY" >&2
    exit 1
  fi
  sleep 0.05
done
export GLAZOLAD_WINDOW_MANAGER=openbox
"$@"
