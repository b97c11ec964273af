#!/usr/bin/env bash
# Builds Глазолад and starts it on the user's X display. Installs what it
# needs; safe to run again.
#   scripts/run.sh             on $DISPLAY
#   scripts/run.sh --virtual   on a virtual display of its own (Xvfb), for a
#                              machine without a screen
set -euo pipefail
cd "$(dirname "$0")/.."

virtual=0
if [ "${1:-}" = "--virtual" ]; then
  virtual=1
fi

scripts/deps.sh run
cmake -S . -B build/run -DGLAZOLAD_TESTS=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
# The guardian too: started from beside the program, it gives the screen back
# should the program be killed.
cmake --build build/run -j"$(nproc)" --target glazolad glazolad-cli glazolad-guardian

if [ "$virtual" = 1 ]; then
  scripts/deps.sh test
  . scripts/xvfb.sh
  trap stop_xvfb EXIT
  start_xvfb
  echo "Глазолад запущен на виртуальном дисплее $DISPLAY (Xvfb)." >&2
elif [ -z "${DISPLAY:-}" ]; then
  echo "Нет графического дисплея (DISPLAY не задан): запустите команду в сеансе X11 или на виртуальном дисплее: scripts/run.sh --virtual" >&2
  exit 1
fi
build/run/glazolad
