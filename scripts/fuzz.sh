#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz (or in the sanitized
# build named by GLAZOLAD_FUZZ_BUILD, configured with -DGLAZOLAD_FUZZ=ON, as
# scripts/test.sh does) and runs each one for a bounded time: fuzz_numeric
# (the numeric field check), fuzz_ini (the settings file reader and writer)
# and fuzz_load (the program's start from a settings file, on Qt's offscreen
# platform).
#   scripts/fuzz.sh [SECONDS]   seconds per target, 30 unless given
# Exits non-zero when a target crashes or finds a broken promise; the input
# that did it is kept in crashes/ of the build. The corpus grows in its
# corpus/ from one run to the next (fuzz_load's starts afresh).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-30}
if ! [[ $seconds =~ ^[1-9][0-9]*$ ]]; then
  echo "Использование: scripts/fuzz.sh [секунды]" >&2
  exit 2
fi

scripts/deps.sh test

build=${GLAZOLAD_FUZZ_BUILD:-}
if [ -z "$build" ]; then
  build=build-fuzz
  CC=clang CXX=clang++ cmake -S . -B "$build" -DGLAZOLAD_FUZZ=ON -DGLAZOLAD_TESTS=OFF \
    -DGLAZOLAD_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target fuzz_numeric fuzz_ini fuzz_load -j"$(nproc)"

mkdir -p "$build/crashes" "$build/corpus/numeric" "$build/corpus/ini" "$build/corpus/load"

# Seeds: a bounds byte (1 minimum, 2 maximum), two little-endian 16-bit
# bounds, then the text; -200..200 and -12..12.
seed() { printf "$2" >"$build/corpus/$1/seed-$3"; }
seed numeric '\x03\x38\xff\xc8\x0037,62' 1
seed numeric '\x03\xf4\xff\x0c\x00-7x' 2
seed numeric '\x03\x38\xff\xc8\x001.5e3' 3
seed numeric '\x00\x00\x00\x00\x001e400' 4
seed ini 'Settings_form\\Text_cityname\\Москва\\[Settings_form]\r\nText_cityname=\xd1\xe0\r\n' 1
seed ini 'Main_form\\Check\\ "1" \\; c\n[main_form]\n check = 0\n[Program_Settings]\nForm_Left=1200' 2

# Whole settings files for the start: the defaults and variants of them. A
# start takes tens of milliseconds and libFuzzer runs its whole corpus before
# it fuzzes, so this corpus starts again from the seeds every time and the run
# keeps to its seconds.
rm -rf "$build/corpus/load"
mkdir -p "$build/corpus/load"
cp fuzz/corpus_load/*.ini "$build/corpus/load/"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$(pwd)/tests/lsan.supp:print_suppressions=0}
export QT_QPA_PLATFORM=offscreen
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

status=0
for name in numeric ini load; do
  echo "== fuzz_$name: $seconds с"
  dict=fuzz/$name.dict
  extra=()
  if [ "$name" = load ]; then
    # Qt's caches grow on every start, so libFuzzer would take each input for
    # a leak and run it again under LeakSanitizer, at a third of the speed.
    # Leaks are the sanitizer build's tests' to find.
    dict=fuzz/ini.dict
    extra=(-detect_leaks=0)
  fi
  if ! "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 "${extra[@]}" \
      -dict="$dict" -artifact_prefix="$build/crashes/fuzz_$name-" \
      -print_final_stats=1 "$build/corpus/$name" 2>"$build/fuzz_$name.log"; then
    tail -n 40 "$build/fuzz_$name.log" >&2
    echo "fuzz_$name: сбой, см. $build/crashes/ и $build/fuzz_$name.log" >&2
    status=1
  else
    grep -E '^stat::number_of_executed_units|^Done' "$build/fuzz_$name.log" || true
  fi
done
exit $status
