#!/usr/bin/env bash
# glazolad.exe at rest under Wine: its size (as built and stripped), its
# private dirty memory with the main window alone open, and its wake-ups
# over 60 s in manual and in automatic mode.
#   bench/win32_rest.sh [WINDOWS_BUILD] [SECONDS]
# Wake-ups are the voluntary context switches of all the threads of the
# program's process (/proc/PID/task/*/status), as bench/measure.sh counts
# the Linux build's: each is one sleep the process woke from. Wine's own
# processes (wineserver, explorer, services) are not in it; the X server's
# requests are not either. Not a test: it prints the figures.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
windows=$(realpath "${1:-build/windows}")
seconds=${2:-60}
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
work=$(mktemp -d "$windows/rest.XXXXXX")
export WINEPREFIX=$work/prefix WINEDLLOVERRIDES="mscoree,mshtml=;winebrowser.exe=d" WINEDEBUG=-all WINELOADER=$wine
unset DISPLAY WAYLAND_DISPLAY
# The Wine bench's X server: Xorg with the dummy driver, whose ramps Wine
# loads through VidMode (Xvfb has none: the program would say so first).
. tests/win32/wine_bench.sh
cleanup() { "$wineserver" -k 2>/dev/null || true; stop_dummy_xorg; rm -rf "$work"; }
trap cleanup EXIT
start_dummy_xorg "$work"
mkdir -p "$WINEPREFIX" "$work/Глазолад"
"$wineserver" -p
"$wine" wineboot -i >/dev/null 2>&1
cp "$windows/glazolad.exe" "$windows/glazolad-guardian.exe" "$work/Глазолад/"
tool=$windows/tests/win32/win32_window_tool.exe
main='Глазолад v.1.2 FINAL, 2016 г.'
help='Справка, крайне рекомендуется для ознакомления и печати'

size=$(stat -c %s "$windows/glazolad.exe")
x86_64-w64-mingw32-strip -o "$work/stripped.exe" "$windows/glazolad.exe"
stripped=$(stat -c %s "$work/stripped.exe")
echo "size: $size bytes as built, $stripped stripped"

# The Linux process of a Windows program started under Wine.
# (its command line holds this run's folder: no other run's program).
pid_of() { pgrep -n -f "$(basename "$work").*$1"; }

switches() { # all threads' voluntary context switches of process $1
  cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ { n += $2 } END { print n }'
}

# The first start writes Settings.ini (help closed, then the main window).
"$wine" "$work/Глазолад/glazolad.exe" >/dev/null 2>&1 &
program=$!
"$wine" "$tool" close "$help" 30000 || { echo "no help window" >&2; exit 1; }
sleep 3; "$wine" "$tool" close "$main" 10000 || { echo "main window not closed" >&2; exit 1; }
wait "$program" || true

for mode in manual automatic; do
  ini=$work/Глазолад/Settings.ini
  if [ "$mode" = automatic ]; then
    sed -i 's/^Main_form_Option_automatic_mode=.*/Main_form_Option_automatic_mode=True/;
            s/^Main_form_Option_manual_mode=.*/Main_form_Option_manual_mode=False/;
            s/^Main_form_Check_enabled=.*/Main_form_Check_enabled=1/' "$ini"
  fi
  "$wine" "$work/Глазолад/glazolad.exe" >/dev/null 2>&1 &
  program=$!
  "$wine" "$tool" rect "$main" "Программа включена" 30000 >/dev/null
  sleep 5 # the start's work done
  pid=$(pid_of glazolad.exe)
  dirty=$(awk '/^Private_Dirty/ { print $2 }' /proc/"$pid"/smaps_rollup)
  a=$(switches "$pid")
  sleep "$seconds"
  b=$(switches "$pid")
  echo "$mode: private dirty $((dirty / 1024)).$(( (dirty % 1024) * 100 / 1024 )) MiB, wake-ups over ${seconds} s: $((b - a))"
  "$wine" "$tool" close "$main" 10000 >/dev/null || true
  wait "$program" || true
done
