#!/usr/bin/env bash
# glazolad.exe at rest under Wine: its size (as built and stripped), its
# private dirty memory with the main window alone open, and its wake-ups
# over 60 s in manual and in automatic mode, beside those of a bare Win32
# window (tests/win32/bare_window.cpp) measured the same way in the same run.
#   bench/win32_rest.sh [WINDOWS_BUILD] [SECONDS]
# Wake-ups are the voluntary context switches of all the threads of the
# program's process (/proc/PID/task/*/status), as bench/measure.sh counts
# the Linux build's: each is one sleep the process woke from. Each thread's
# share follows, by its name (/proc/PID/task/TID/comm) and id. Wine's own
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
cp "$windows/tests/win32/win32_bare_window.exe" "$work/"
main='Глазолад v.1.2 FINAL, 2016 г.'
help='Справка, крайне рекомендуется для ознакомления и печати'

size=$(stat -c %s "$windows/glazolad.exe")
x86_64-w64-mingw32-strip -o "$work/stripped.exe" "$windows/glazolad.exe"
stripped=$(stat -c %s "$work/stripped.exe")
echo "size: $size bytes as built, $stripped stripped"

# The Linux process of a Windows program started under Wine.
# (its command line holds this run's folder: no other run's program).
pid_of() { pgrep -n -f "$(basename "$work").*$1"; }

thread_switches() { # "TID NAME COUNT" a line, each thread of process $1
  local task
  for task in /proc/"$1"/task/*; do
    echo "$(basename "$task") $(tr ' ' _ <"$task/comm" 2>/dev/null)" \
      "$(awk '/^voluntary_ctxt_switches/ { print $2 }' "$task/status" 2>/dev/null)"
  done
}

# Wake-ups of process $2 over $seconds s, all threads and each apart, as
# "$1: total" then one line a thread that woke.
measure_rest() {
  local label=$1 pid=$2 before after
  before=$(thread_switches "$pid")
  sleep "$seconds"
  after=$(thread_switches "$pid")
  awk -v label="$label" -v seconds="$seconds" '
    NR == FNR { start[$1] = $3; next }
    { n = $3 - ($1 in start ? start[$1] : 0); total += n
      if (n > 0) line[++k] = sprintf("  thread %s %s: %d", $1, $2, n) }
    END { printf "%s: wake-ups over %d s: %d (%.3f a second)\n", label, seconds, total, total / seconds
          for (i = 1; i <= k; i++) print line[i] }' \
    <(echo "$before") <(echo "$after")
}

# The first start writes Settings.ini (help closed, then the main window).
"$wine" "$work/Глазолад/glazolad.exe" >/dev/null 2>&1 &
program=$!
"$wine" "$tool" close "$help" 30000 || { echo "no help window" >&2; exit 1; }
sleep 3; "$wine" "$tool" close "$main" 10000 || { echo "main window not closed" >&2; exit 1; }
wait "$program" || true

# The pointer back where the X server starts it, at the screen's centre.
pointer_centre() {
  xdotool mousemove $(xdotool getdisplaygeometry | awk '{ print int($1 / 2), int($2 / 2) }')
}

# The pointer to the screen's last pixel, off every window, and 2 s for Wine
# to see it leave.
pointer_off() {
  xdotool mousemove $(xdotool getdisplaygeometry | awk '{ print $1 - 1, $2 - 1 }')
  sleep 2
}

# The yardstick: a bare window, started and measured the same way.
pointer_centre
"$wine" "$work/win32_bare_window.exe" >/dev/null 2>&1 &
program=$!
sleep 5
pid=$(pid_of win32_bare_window.exe)
dirty=$(awk '/^Private_Dirty/ { print $2 }' /proc/"$pid"/smaps_rollup)
echo "bare window: private dirty $((dirty / 1024)).$(( (dirty % 1024) * 100 / 1024 )) MiB"
measure_rest "bare window, pointer at the centre" "$pid"
pointer_off
measure_rest "bare window, pointer off the windows" "$pid"
"$wine" "$tool" close "bare window" 10000 >/dev/null || true
wait "$program" || true

for mode in manual automatic; do
  ini=$work/Глазолад/Settings.ini
  if [ "$mode" = automatic ]; then
    sed -i 's/^Main_form_Option_automatic_mode=.*/Main_form_Option_automatic_mode=True/;
            s/^Main_form_Option_manual_mode=.*/Main_form_Option_manual_mode=False/;
            s/^Main_form_Check_enabled=.*/Main_form_Check_enabled=1/' "$ini"
  fi
  pointer_centre
  "$wine" "$work/Глазолад/glazolad.exe" >/dev/null 2>&1 &
  program=$!
  shown=yes
  "$wine" "$tool" rect "$main" "Программа включена" 30000 >/dev/null || shown=no
  [ $shown = yes ] || echo "$mode: no main window shown; the process measured as it is"
  sleep 5 # the start's work done
  pid=$(pid_of glazolad.exe)
  dirty=$(awk '/^Private_Dirty/ { print $2 }' /proc/"$pid"/smaps_rollup)
  echo "$mode: private dirty $((dirty / 1024)).$(( (dirty % 1024) * 100 / 1024 )) MiB"
  # The pointer at the screen's centre, over the main window's
  # "По умолчанию" button; then off every window.
  measure_rest "glazolad.exe, $mode, pointer at the centre" "$pid"
  pointer_off
  measure_rest "glazolad.exe, $mode, pointer off the windows" "$pid"
  if [ $shown = yes ]; then
    "$wine" "$tool" close "$main" 10000 >/dev/null || true
    wait "$program" || true
  else
    "$wineserver" -k 2>/dev/null || true; wait "$program" || true; "$wineserver" -p
  fi
done

