#!/usr/bin/env bash
# Builds Глазолад and runs every test: the unit and widget tests, the same
# under AddressSanitizer and UndefinedBehaviorSanitizer, the X11 tests and the
# end-to-end runs of the real program on a virtual display (Xvfb), and the
# fuzz targets for a bounded time, then the Windows files (scripts/test_windows.sh).
# First of all, the include arrows between the folders (scripts/check_includes.sh).
# Installs what it needs; safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

scripts/deps.sh test

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
# The programs under test must not find the desktop's own session bus (nor the
# per-user one in $XDG_RUNTIME_DIR): GNOME's display service there would take
# their ramps. An address where no bus listens; the tests of the GNOME
# services start private buses of their own.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$root/build/no-session-bus"

# The include arrows between the folders, before anything is built.
scripts/check_includes.sh

echo "== Сборка Release (с -Werror)"
# The configuration the package is built in: its optimiser's warnings are
# the ones a Release build meets.
cmake -S . -B build/test -DGLAZOLAD_WERROR=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/test -j"$jobs"

echo "== Сборка с AddressSanitizer и UndefinedBehaviorSanitizer"
# Built with clang, whose sanitized build is the fuzz targets' build as well
# (and builds in a fraction of gcc's time). The journeys and the benchmarks
# run from the first build only.
if [ -f build/asan/CMakeCache.txt ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++' build/asan/CMakeCache.txt; then
  rm -rf build/asan
fi
CC=clang CXX=clang++ cmake -S . -B build/asan -DGLAZOLAD_WERROR=ON -DGLAZOLAD_SANITIZE=ON \
  -DGLAZOLAD_FUZZ=ON -DCMAKE_BUILD_TYPE=Debug -DGLAZOLAD_BENCH=OFF -DGLAZOLAD_E2E=OFF >/dev/null
cmake --build build/asan -j"$jobs"

. scripts/xvfb.sh
trap stop_xvfb EXIT
start_xvfb
echo "== Виртуальный дисплей $DISPLAY"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

echo "== Тесты под санитайзерами"
ctest --test-dir build/asan --output-on-failure -j"$jobs" --label-exclude e2e

if [ -x scripts/fuzz.sh ]; then
  echo "== Фаззинг"
  GLAZOLAD_FUZZ_BUILD=build/asan scripts/fuzz.sh "${GLAZOLAD_FUZZ_SECONDS:-20}"
fi

echo "== Тесты"
ctest --test-dir build/test --output-on-failure -j"$jobs"

echo "== Файлы для Windows: сборка mingw-w64 и проверка под Wine"
scripts/test_windows.sh build/test
