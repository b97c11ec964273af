#!/usr/bin/env bash
# Measures Глазолад side by side with its peers in one run and writes the
# table to bench/RESULTS.md: idle CPU in manual and automatic mode against
# redshift, the wake-ups at rest in both, each dated, against a bare Qt window
# with a tray icon (bench/bare_qt), and with the settings window open against
# a bare Qt program with a 30 ms no-op timer (bench/bare_qt --tick 30); the
# poll's own work per tick;
# memory (private dirty pages, RSS, PSS) and start to first paint against two
# yardsticks, a Qt window of the main window's 38 widgets with a tray icon
# (bench/baseline_qt) and a bare window with a tray icon (bench/bare_qt); one
# ramp load against a bare RandR request at the server's gamma size; ramp
# loads while a slider is dragged at 1000 moves a second and at xdotool's
# fastest; ESC + D; SIGTERM to the neutral ramp against `redshift -r` and
# against redshift's fade. The programs compared are run in turn, run after
# run, and every ratio is given with its range over the runs.
#
# Everything runs on a virtual X display of its own (Xvfb -noreset, so that
# the server keeps its ramps between clients) with trayer as the notification
# area, one program at a time. The programs are measured from outside only;
# see bench/measure_run.py for how each figure is taken.
#
#   bench/measure.sh [--build DIR] [--display N] [--idle-seconds S] [--idle-runs N]
#                    [--runs N] [--out FILE] [--only PARTS] [--other DIR]
#
#   --build DIR        build folder (default build/measure), configured and built here
#                      (GLAZOLAD_JOBS compile jobs, default 4)
#   --display N        a free X display number to start Xvfb on (default: the first free from 90)
#   --idle-seconds S   length of each idle CPU period (default 60; 5 for a smoke run)
#   --idle-runs N      idle periods of each program (default 3)
#   --runs N           runs of each quick measurement (default 7)
#   --out FILE         the table (default bench/RESULTS.md)
#   --only PARTS       comma-separated subset of bench,start,profile,hotkey,sigterm,drag,idle
#   --other DIR        another build of the program (a folder holding its glazolad, and its
#                      glazolad-guardian when it has one): its starts take turns with this
#                      build's and the yardsticks', and the table gives this build's start to
#                      first paint and memory beside it, run by run, with the ratios' range;
#                      its idle periods in manual and automatic mode take turns with the
#                      others, and the table gives its wake-ups beside this build's
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

build=build/measure
display=
idle_seconds=60
idle_runs=3
runs=7
out=bench/RESULTS.md
only=bench,start,profile,hotkey,sigterm,drag,idle
other=
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --display) display=$2; shift 2 ;;
    --idle-seconds) idle_seconds=$2; shift 2 ;;
    --idle-runs) idle_runs=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --only) only=$2; shift 2 ;;
    --other) other=$(cd "$2" && pwd); shift 2 ;;
    *) sed -n '2,/^set -euo/p' "$0" | sed '$d' | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
  esac
done

if [ -n "$other" ] && [ ! -x "$other/glazolad" ]; then
  echo "Нет программы $other/glazolad (--other)" >&2
  exit 2
fi

scripts/deps.sh test

echo "== Сборка в $build" >&2
cmake -S . -B "$build" -DGLAZOLAD_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=(glazolad glazolad-cli baseline_qt bare_qt paint_watch ramp_watch gamma_record ramp_bench
         settings_poll_bench)
for optional in glazolad-guardian layout_probe; do
  if cmake --build "$build" --target help | grep -x "\.\.\. $optional" >/dev/null; then
    targets+=("$optional")
  fi
done
cmake --build "$build" -j"${GLAZOLAD_JOBS:-4}" --target "${targets[@]}" >/dev/null

xvfb_pid=
trayer_pid=
finish() {
  local status=$?
  set +e
  if [ -n "$trayer_pid" ]; then
    kill "$trayer_pid" 2>/dev/null
    wait "$trayer_pid" 2>/dev/null
  fi
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
  exit "$status"
}
trap finish EXIT
# A signal from outside ends the run; say which, so that the log shows it.
for sig in TERM INT HUP; do
  trap "echo 'measure.sh: SIG$sig at '\$(date +%T) >&2; exit 1" "$sig"
done

# The display must be this run's own: another program's windows, tests or
# ramps on it would be measured with ours (and might end ours).
free_display() {
  [ ! -e "/tmp/.X$1-lock" ] && [ ! -e "/tmp/.X11-unix/X$1" ]
}
if [ -z "$display" ]; then
  for display in $(seq 90 140); do
    free_display "$display" && break
  done
fi
if ! free_display "$display"; then
  echo "Дисплей :$display уже занят: выберите другой (--display N)" >&2
  exit 1
fi
Xvfb ":$display" -noreset -nolisten tcp -screen 0 1280x1024x24 >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=":$display"
for _ in $(seq 1 100); do
  kill -0 "$xvfb_pid" 2>/dev/null || { echo "Xvfb не запустился на $DISPLAY" >&2; exit 1; }
  xdpyinfo >/dev/null 2>&1 && break
  sleep 0.1
done
# Ours answers: the lock file names our server.
if [ "$(tr -d ' ' <"/tmp/.X$display-lock" 2>/dev/null)" != "$xvfb_pid" ]; then
  echo "На $DISPLAY отвечает не наш Xvfb" >&2
  exit 1
fi
echo "== Виртуальный дисплей $DISPLAY" >&2

trayer --edge bottom --align right --widthtype pixel --width 200 --height 32 \
  --transparent false >/dev/null 2>&1 &
trayer_pid=$!
for _ in $(seq 1 100); do
  if [ -n "$(xdotool search --class trayer 2>/dev/null)" ]; then
    break
  fi
  sleep 0.1
done

raw="$build/measure-raw.json"
/usr/bin/python3 bench/measure_run.py --build "$build" --xvfb-pid "$xvfb_pid" --json "$raw" \
  --idle-seconds "$idle_seconds" --idle-runs "$idle_runs" --runs "$runs" --only "$only" \
  ${other:+--other "$other"}
/usr/bin/python3 bench/measure_table.py "$raw" >"$out"
echo "== Таблица: $out (сырые данные: $raw)" >&2
