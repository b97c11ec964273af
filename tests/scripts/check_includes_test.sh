#!/usr/bin/env bash
# scripts/check_includes.sh on small trees of one file each: every include
# that goes against the folders' arrows fails with its file and line, and
# every one that follows them passes.
set -uo pipefail
check=$(cd "$(dirname "$0")/../.." && pwd)/scripts/check_includes.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failed=0
# expect FILE INCLUDE pass|fail
expect() {
  local file=$1 include=$2 want=$3
  local tree=$work/tree
  rm -rf "$tree"
  mkdir -p "$tree/$(dirname "$file")"
  printf '#pragma once\n\n%s\n' "$include" >"$tree/$file"
  local out rc
  out=$("$check" "$tree" 2>&1)
  rc=$?
  if [ "$want" = pass ] && [ $rc -ne 0 ]; then
    echo "FAIL: $file with $include should pass: $out"
    failed=1
  elif [ "$want" = fail ] && { [ $rc -eq 0 ] || [[ $out != *"$file:3:"* ]]; }; then
    echo "FAIL: $file with $include should fail naming $file:3: $out"
    failed=1
  fi
}

expect core/a.h '#include "core/text.h"' pass
expect core/a.h '#include "engine/gamma_ramp.h"' fail
expect core/a.h '#include "platform/x11/display_x11.h"' fail
expect core/a.h '#  include <ui/program.h>' fail
expect engine/a.h '#include "core/ramp.h"' pass
expect engine/a.h '#include "engine/period_values.h"' pass
expect engine/a.h '#include "core/../platform/x.h"' fail
expect engine/a.h '#include "store/ini_file.h"' fail
expect engine/a.h '#include "platform/gamma_resample.h"' fail
expect sun/a.cpp '#include "data/city_table.h"' fail
expect store/a.cpp '#include "ui/program.h"' fail
expect data/a.cpp '#include "city_table_items.inc"' pass
expect data/a.cpp '#include "sun/sun_times.h"' fail
expect toolkit/qt/a.cpp '#include "toolkit/model/form.h"' pass
expect toolkit/qt/a.cpp '#include "platform/linux/guardian.h"' fail
expect toolkit/qt/a.cpp '#include "ui/main_form.h"' fail
expect ui/a.cpp '#include "data/city_table.h"' pass
expect ui/a.cpp '#include "platform/linux/settings_location.h"' fail
expect ui/a.cpp '#include "app/cli.h"' fail
expect ui/a.cpp '#include "fakes/fake_clock.h"' fail
expect ui/a.cpp '#include <unistd.h>' fail
expect ui/a.cpp '#include <windows.h>' fail
expect ui/a.cpp '#include <X11/Xlib.h>' fail
expect ui/a.cpp '#include <xcb/randr.h>' fail
expect ui/a.cpp '#include <sys/stat.h>' fail

# The windows on the control model: no Qt in ui/, neither its headers nor
# the toolkit's folders that bring them.
expect ui/a.cpp '#include <vector>' pass
expect ui/a.cpp '#include <string_view>' pass
expect ui/a.cpp '#include "toolkit/model/form.h"' pass
expect ui/a.cpp '#include "toolkit/layout/layout.h"' pass
expect ui/a.cpp '#include "core/file_access.h"' pass
expect ui/a.cpp '#include "engine/period_values.h"' pass
expect ui/a.cpp '#include <QMenu>' fail
expect ui/a.h '#include <QtCore/QString>' fail
expect ui/a.cpp '#include <filesystem>' fail
expect ui/a.cpp '#include <unistd.h>' fail
expect ui/a.cpp '#include <windows.h>' fail
expect ui/a.cpp '#include "toolkit/qt/printer_functions_qt.h"' fail
expect ui/a.cpp '#include "toolkit/win32/native_win32.h"' fail
expect ui/a.cpp '#include "toolkit/widgets/form.h"' fail
expect ui/a.cpp '#include "platform/linux/settings_location.h"' fail
# An older tree, told so, may still have them.
GLAZOLAD_UI_WITHOUT_QT=no expect ui/a.cpp '#include <QMenu>' pass
GLAZOLAD_UI_WITHOUT_QT=no expect ui/a.cpp '#include <filesystem>' pass
GLAZOLAD_UI_WITHOUT_QT=no expect ui/a.cpp '#include "toolkit/widgets/form.h"' pass
# Only ui/ is held to it: the Qt layer and the program's start keep Qt.
expect toolkit/qt/a.cpp '#include <QWidget>' pass
expect app/main.cpp '#include <QApplication>' pass
unset GLAZOLAD_UI_WITHOUT_QT

expect platform/x11/a.cpp '#include <xcb/randr.h>' pass
expect platform/wayland/a.cpp '#include "platform/gamma_resample.h"' pass
expect platform/x11/a.cpp '#include "engine/gamma_ramp.h"' fail
expect platform/win32/a.cpp '#include "toolkit/qt/shell_qt.h"' fail
expect app/main.cpp '#include "platform/x11/display_x11.h"' pass
expect app/main.cpp '#include "ui/program.h"' pass

# The source tree itself.
if ! "$check" >/dev/null; then
  echo "FAIL: the source tree does not pass"
  failed=1
fi
exit $failed
