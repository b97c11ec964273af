#!/usr/bin/env bash
# Builds Глазолад's Debian package: a Release build without the tests in
# build/package, then CPack. The build's progress goes to stderr; stdout gets
# only the path of the .deb. Safe to run again: the build is reused.
#   scripts/package.sh              a Release tree of its own in build/package
#   scripts/package.sh BUILD_DIR    the package of a tree already configured
#                                   (the test command packs its own test tree)
#   sudo apt-get install ./build/package/glazolad_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

scripts/deps.sh run

if [ -n "${1:-}" ]; then
  build=$(cd "$1" && pwd)
else
  build=$root/build/package
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DGLAZOLAD_TESTS=OFF -DGLAZOLAD_FUZZ=OFF \
    -DGLAZOLAD_SANITIZE=OFF >/dev/null
fi
cmake --build "$build" -j"$(nproc)" >&2

# Only this run's package is left for the installer to pick up.
rm -f "$build"/glazolad_*.deb
if ! (cd "$build" && cpack -G DEB >"$build/cpack.log" 2>&1); then
  cat "$build/cpack.log" >&2
  exit 1
fi

debs=("$build"/glazolad_*.deb)
if [ ! -f "${debs[0]}" ]; then
  echo "CPack не создал пакет .deb в $build" >&2
  exit 1
fi
echo "${debs[0]}"
