#!/usr/bin/env bash
# The Windows files, cross-built with mingw-w64 and tested under Wine:
#  1. glazolad-cli.exe, glazolad-guardian.exe, the probe and the tests, built
#     in build/windows (cmake/mingw-w64-x86_64.cmake);
#  2. the cores' and the services' tests under Wine (ctest, Wine as CMake's
#     crossing emulator), in one fresh Wine prefix with one wineserver -p;
#  3. glazolad-probe.exe against the Linux probe, line by line;
#  4. the portable zip and the per-user installer (scripts/package_windows.sh):
#     unpacked, installed, started and uninstalled under Wine
#     (tests/win32/packages_test.sh);
#  5. glazolad.exe's windows opened from their buttons and checked, at 96
#     and 144 dpi (tests/win32/windows_check.sh);
#  6. the Wine bench on an X server of its own (Xorg with the dummy video
#     driver, tests/win32/xorg-dummy.conf), the ramps read back through
#     XFree86-VidMode, which is how Wine loads them;
#  7. once glazolad.exe is built, its journeys on that server
#     (tests/win32/journeys.sh), screenshots in build/windows/journeys/.
# Called by scripts/test.sh after the Linux build: scripts/test_windows.sh LINUX_BUILD
# Says plainly what it skips, and why.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
linux=$(realpath "${1:-build/test}")
windows=$root/build/windows
jobs=${GLAZOLAD_JOBS:-$(nproc)}

skip() {
  echo "== Windows: ПРОПУЩЕНО — $*"
  exit 0
}

command -v x86_64-w64-mingw32-g++-posix >/dev/null || skip "нет компилятора x86_64-w64-mingw32-g++-posix (пакет g++-mingw-w64-x86-64-posix)"
[ -d /usr/src/googletest ] || skip "нет исходников GoogleTest в /usr/src/googletest (пакет libgtest-dev)"

echo "== Сборка для Windows (mingw-w64)"
start=$(date +%s)
toolchain=()
[ -f "$windows/CMakeCache.txt" ] || toolchain=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake")
cmake -S . -B "$windows" "${toolchain[@]}" -DGLAZOLAD_WERROR=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$windows" -j"$jobs"
echo "   собрано за $(( $(date +%s) - start )) с"

echo "== Значок и версия в файлах для Windows"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$windows/CMakeCache.txt")
programs=(glazolad-cli glazolad-guardian)
if grep -q '^GLAZOLAD_WINDOWS_PROGRAM:INTERNAL=ON$' "$windows/CMakeCache.txt"; then
  programs=(glazolad "${programs[@]}")
fi
for program in "${programs[@]}"; do
  python3 tests/win32/check_resources.py "$windows/$program.exe" "$version" \
    $([ "$program" = glazolad ] && echo --windowed)
done

wine=
for w in /usr/lib/wine/wine64 "$(command -v wine64 || true)"; do
  if [ -n "$w" ] && [ -x "$w" ]; then wine=$w; break; fi
done
[ -n "$wine" ] || skip "нет Wine (пакеты wine, wine64): файлы для Windows собраны, но не проверены"
wineserver=$(dirname "$wine")/wineserver
[ -x "$wineserver" ] || wineserver=$(command -v wineserver)

work=$(mktemp -d "$windows/bench.XXXXXX")
export WINEPREFIX=$work/prefix WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG=-all WINELOADER=$wine
unset DISPLAY WAYLAND_DISPLAY
. tests/win32/wine_bench.sh
cleanup() {
  "$wineserver" -k 2>/dev/null || true
  stop_dummy_xorg
  if [ -n "${WINDOWS_XORG_PID:-}" ]; then kill "$WINDOWS_XORG_PID" 2>/dev/null || true; fi
  stop_xvfb 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

bench=yes
if ! command -v Xorg >/dev/null || [ ! -e /usr/lib/xorg/modules/drivers/dummy_drv.so ]; then
  bench="нет Xorg с драйвером dummy (пакеты xserver-xorg-core, xserver-xorg-video-dummy)"
fi
for tool in xdotool xrandr pkg-config; do
  command -v "$tool" >/dev/null || bench="нет $tool"
done

# The bench's X server comes first: Wine's processes, the prefix's own
# included, keep the display they started on.
if [ "$bench" = yes ]; then
  start_dummy_xorg "$work"
  echo "== Xorg с драйвером dummy на $DISPLAY"
fi

# The window toolkit's Win32 tests draw real windows: on the bench's server,
# or on an Xvfb of their own when the bench has none.
if [ -z "${DISPLAY:-}" ] && command -v Xvfb >/dev/null && command -v xdpyinfo >/dev/null; then
  . scripts/xvfb.sh
  start_xvfb
  echo "== Xvfb для окон Win32 на $DISPLAY"
fi

echo "== Wine: новый префикс"
# One server for the whole run, kept until the end: the first program then
# starts in well under a second, the later ones in a few milliseconds.
mkdir -p "$WINEPREFIX"
"$wineserver" -p
"$wine" wineboot -i >/dev/null 2>&1
# Wine's own fonts (fonts-wine) as a Windows has them: Tahoma, the message
# font Wine gives, and Marlett, the glyphs of the title bars' buttons.
# Debian's Wine does not find them where the package puts them.
if [ -d /usr/share/wine/fonts ]; then
  cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
fi

echo "== Тесты ядер и служб Windows под Wine"
if [ -n "${DISPLAY:-}" ]; then
  # No window manager runs on these servers: the toolkit's test windows are
  # unmanaged, so hiding one does not wait two seconds for a manager's answer.
  # Explorer's too: with no tray on the X server it shows the notification
  # area's icons in a window of its own, hidden when the last icon goes.
  for program in toolkit_win32_tests toolkit_win32_print_library toolkit_win32_geometry toolkit_win32_showcase explorer; do
    "$wine" reg add "HKCU\\Software\\Wine\\AppDefaults\\$program.exe\\X11 Driver" \
      /v Managed /d N /f >/dev/null 2>&1
  done
  # Explorer (the desktop) reads its own at its start, which wineboot -i
  # made already: the server once more, and the desktop with it.
  "$wineserver" -k
  "$wineserver" -w
  "$wineserver" -p
  "$wine" wineboot >/dev/null 2>&1
  # Wine's desktop kept up meanwhile, until the packages' tests are done:
  # each test program would bring it up anew, seconds each, and a desktop
  # brought up by a tool whose output a pipe reads keeps that pipe open.
  "$wine" "$windows/tests/win32/win32_bench_tool.exe" stay >"$work/desktop.out" 2>&1 &
  desktop=$!
  wait_for_line "$work/desktop.out" ready || true
  ctest --test-dir "$windows" --output-on-failure -j4
else
  echo "== Windows: ПРОПУЩЕНО — окна Win32 (нет X-дисплея: пакет xvfb)"
  ctest --test-dir "$windows" --output-on-failure -j4 -E '^toolkit_win32'
fi

echo "== glazolad-probe.exe против glazolad-probe для Linux"
python3 tests/win32/probe_requests.py >"$work/requests"
"$linux/probe/glazolad-probe" <"$work/requests" >"$work/linux.answers"
"$wine" "$windows/probe/glazolad-probe.exe" <"$work/requests" | tr -d '\r' >"$work/windows.answers"
if ! diff -q "$work/linux.answers" "$work/windows.answers" >/dev/null; then
  echo "Ответы пробы расходятся (Linux <, Windows >):"
  diff "$work/linux.answers" "$work/windows.answers" | head -20 | cut -c1-200
  exit 1
fi
echo "   $(wc -l <"$work/requests") запросов, ответы совпадают строка в строку"

. tests/win32/packages_test.sh
run_package_tests "$windows" "$work" "$([ "$bench" = yes ] && echo yes || echo "стенд Wine: $bench")"
if [ -n "${desktop:-}" ]; then
  kill "$desktop" 2>/dev/null || true
  wait "$desktop" 2>/dev/null || true
fi

# The program's windows, each opened from its button, at 96 and 144 dpi;
# GLAZOLAD_WINE_SHOTS=folder keeps their screenshots.
if [ "$bench" = yes ]; then
  . tests/win32/windows_check.sh
  run_windows_check "$windows" "$work" "${GLAZOLAD_WINE_SHOTS:-}"
else
  echo "== Windows: ПРОПУЩЕНО — окна glazolad.exe: $bench"
fi

if [ "$bench" != yes ]; then
  skip "стенд Wine: $bench"
fi
run_wine_bench "$linux" "$windows" "$work"

if grep -q '^GLAZOLAD_WINDOWS_PROGRAM:INTERNAL=ON$' "$windows/CMakeCache.txt"; then
  . tests/win32/journeys.sh
  run_journeys "$linux" "$windows" "$work"
  if [ "$bench_failures" -ne 0 ]; then
    echo "Путешествия glazolad.exe: ошибок $bench_failures" >&2
    exit 1
  fi
else
  echo "== Windows: ПРОПУЩЕНО — путешествия glazolad.exe: он не собран (см. «glazolad.exe is not built» в выводе CMake)"
fi
