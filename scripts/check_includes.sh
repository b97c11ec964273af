#!/usr/bin/env bash
# The include arrows between the program's folders run one way:
#
#   app -> ui -> toolkit, engine, sun, store, data -> core
#   platform/* -> core
#
# Nothing includes a folder above it. This check reads every #include of the
# program's own folders and fails, naming the file and the line, on one that
# goes against the arrows:
#
#   core/      only core/
#   engine/    core/ and engine/
#   sun/       core/ and sun/
#   store/     core/ and store/
#   data/      core/ and data/: the city table is a leaf on the level of the
#              store and the sun, which the windows read and nothing below
#              them does
#   toolkit/   core/ and toolkit/ (the control model, its native layers and,
#              for now, toolkit/widgets/)
#   ui/        core/, engine/, sun/, store/, data/, toolkit/ and ui/
#   platform/  core/ and platform/: the services take and give the types of
#              core/ (the ramp included) and never reach into the engine or
#              the windows; one system's folder may use another's (the
#              Wayland displays resample as X11's does, the Linux guardian
#              restores an X11 display)
#   app/       anything: it wires the real services to the windows
#
# An include of a project folder must name it from the source root
# ("core/text.h"); a quoted name without a folder is a file generated into
# the build (the Wayland protocol's glue, the city table's items) and passes;
# a path with ".." in it fails.
#
# ui/ also includes no operating-system header: its angle includes are the
# C++ standard library's (<vector>, <filesystem>) and, until the windows are
# ported onto the control model of toolkit/model/, Qt's (<QMenu>): no X11,
# xcb, Wayland, D-Bus, windows.h, unistd.h, sys/... there.
#
# With ui_without_qt=yes (below) the windows are the toolkit's no more: ui/
# includes no Qt header and no <filesystem> either (its files go through
# core/file_access.h and the other services), and of toolkit/ only the control
# model and the layout (toolkit/model/, toolkit/layout/), never a native layer
# (toolkit/qt/, toolkit/win32/) nor the Qt widget helpers (toolkit/widgets/),
# through which Qt would come in all the same.
#
# Not checked: tests/, bench/, probe/ and fuzz/, which exercise every level;
# includes made through macros or by a build's include path alone; and
# whether a library links what its includes need (CMake's target links say
# that).
#
# Usage: scripts/check_includes.sh [SOURCE_ROOT]
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

# The windows written once, on the control model, with no Qt in ui/ (the
# environment may say "no" to try an older tree:
# GLAZOLAD_UI_WITHOUT_QT=no scripts/check_includes.sh).
ui_without_qt=${GLAZOLAD_UI_WITHOUT_QT:-yes}

# The folders a folder's files may include, itself among them.
allowed() {
  case $1 in
    core) echo "core" ;;
    engine) echo "core engine" ;;
    sun) echo "core sun" ;;
    store) echo "core store" ;;
    data) echo "core data" ;;
    toolkit) echo "core toolkit" ;;
    ui) echo "core engine sun store data toolkit ui" ;;
    platform) echo "core platform" ;;
    app) echo "core engine sun store data toolkit ui platform app" ;;
  esac
}
project_folders=" core engine sun store data toolkit ui platform app "

failures=0
fail() {
  echo "$1: $2" >&2
  failures=$((failures + 1))
}

for folder in core engine sun store data toolkit ui platform app; do
  [ -d "$folder" ] || continue
  may=" $(allowed "$folder") "
  while IFS= read -r file; do
    lineno=0
    while IFS= read -r line || [ -n "$line" ]; do
      lineno=$((lineno + 1))
      [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*([\"\<])([^\"\>]+)[\"\>] ]] || continue
      kind=${BASH_REMATCH[1]}
      name=${BASH_REMATCH[2]}
      if [[ $name == *..* ]]; then
        fail "$file:$lineno" "включение с \"..\": $name"
        continue
      fi
      top=${name%%/*}
      if [[ $name == */* && $project_folders == *" $top "* ]]; then
        if [[ $may != *" $top "* ]]; then
          fail "$file:$lineno" "$folder/ не включает $top/: $name"
        elif [[ $folder == ui && $ui_without_qt == yes && $top == toolkit &&
                ! $name =~ ^toolkit/(model|layout)/ ]]; then
          fail "$file:$lineno" "ui/ включает из toolkit/ только model/ и layout/: $name"
        fi
      elif [[ $kind == '"' && $name == */* ]]; then
        fail "$file:$lineno" "путь не от корня исходников: $name"
      elif [[ $folder == ui && $kind == '<' ]]; then
        # The standard library's headers have no dot and no folder; Qt's
        # start with Q.
        if [[ $ui_without_qt == yes ]]; then
          if [[ $name =~ ^Q[A-Za-z]*(/Q[A-Za-z]*)?$ ]]; then
            fail "$file:$lineno" "ui/ не включает заголовки Qt: <$name>"
          elif [[ $name == filesystem ]]; then
            fail "$file:$lineno" "ui/ не работает с файлами сам (core/file_access.h): <$name>"
          elif ! [[ $name =~ ^[a-z_]+$ ]]; then
            fail "$file:$lineno" "ui/ не включает заголовок системы: <$name>"
          fi
        elif ! [[ $name =~ ^[a-z_]+$ || $name =~ ^Q[A-Za-z]*(/Q[A-Za-z]*)?$ ]]; then
          fail "$file:$lineno" "ui/ не включает заголовок системы: <$name>"
        fi
      fi
    done <"$file"
  done < <(find "$folder" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.c' \
    -o -name '*.inc' -o -name '*.in' \) | sort)
done

if [ "$failures" -gt 0 ]; then
  echo "Включения против направления слоёв: $failures" >&2
  exit 1
fi
echo "== Включения по слоям: в порядке"
