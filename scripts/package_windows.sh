#!/usr/bin/env bash
# The Windows packages of Глазолад, from a mingw-w64 build (scripts/test_windows.sh
# makes one in build/windows):
#   glazolad-VERSION-windows-x64.zip        the portable copy: a folder Glazolad\
#                                           holding the programs; Settings.ini is
#                                           made beside them at the first start
#   glazolad-VERSION-windows-x64-setup.exe  the per-user installer (makensis,
#                                           packaging/windows/installer.nsi)
# The programs go in stripped of their symbols. stdout gets the two paths, one a
# line; the rest goes to stderr.
#   scripts/package_windows.sh WINDOWS_BUILD [OUT_DIR]   (OUT_DIR: WINDOWS_BUILD/packages)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=$(realpath "${1:?usage: scripts/package_windows.sh WINDOWS_BUILD [OUT_DIR]}")
out=${2:-$build/packages}
mkdir -p "$out"
out=$(realpath "$out")

for tool in makensis zip x86_64-w64-mingw32-strip; do
  if ! command -v "$tool" >/dev/null; then
    echo "Нет $tool (пакеты nsis, zip, binutils-mingw-w64-x86-64)" >&2
    exit 1
  fi
done

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || { echo "В $build/CMakeCache.txt нет версии проекта" >&2; exit 1; }
IFS=. read -r major minor patch tweak <<<"$version"
version4=$major.${minor:-0}.${patch:-0}.${tweak:-0}
icon=$build/generated/icon/glazolad.ico
[ -f "$icon" ] || icon=$(sed -n 's/^GLAZOLAD_PROGRAM_ICO:FILEPATH=//p' "$build/CMakeCache.txt")

# The programs the build made; glazolad.exe is there once the windows are
# built for Windows, and then it is packaged too.
programs=(glazolad-cli.exe glazolad-guardian.exe)
[ -f "$build/glazolad.exe" ] && programs=(glazolad.exe "${programs[@]}")

stage=$(mktemp -d "$out/stage.XXXXXX")
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/Glazolad"
for program in "${programs[@]}"; do
  [ -f "$build/$program" ] || { echo "Нет $build/$program: сначала сборка" >&2; exit 1; }
  x86_64-w64-mingw32-strip -o "$stage/Glazolad/$program" "$build/$program"
done

name=glazolad-$version-windows-x64
rm -f "$out/$name.zip" "$out/$name-setup.exe"
(cd "$stage" && zip -q -X -r "$out/$name.zip" Glazolad)

defines=(-DVERSION="$version" -DVERSION4="$version4" -DSOURCE="$stage/Glazolad" -DICON="$icon"
         -DOUTFILE="$out/$name-setup.exe" -DSIZE_KB="$(du -sk "$stage/Glazolad" | cut -f1)")
[ -f "$stage/Glazolad/glazolad.exe" ] && defines+=(-DWITH_PROGRAM)
if ! makensis -V2 -WX "${defines[@]}" "$root/packaging/windows/installer.nsi" >"$stage/makensis.log" 2>&1; then
  cat "$stage/makensis.log" >&2
  exit 1
fi
echo "$out/$name.zip"
echo "$out/$name-setup.exe"
