# The program's windows under Wine, sourced by scripts/test_windows.sh after
# tests/win32/wine_bench.sh (its check()); $wine is the Wine loader,
# WINEPREFIX the run's prefix.
#   run_windows_check WINDOWS_BUILD WORK [SHOTS]
# glazolad.exe started afresh at 96 and at 144 dots per inch (Wine's
# LogPixels), on an X server of its own (Xorg with the dummy driver, a
# screen of 2560x1600) in a Wine desktop of its own the size of a small
# screen at that resolution (kSmallScreen below), whose frames and task bar
# Wine draws as Windows does.
# Each window is opened as the user opens it, from its button, clicked with
# xdotool: the help a first start shows, the main window, the settings (and
# the message their first opening shows), the correction and the city
# chooser from the settings, the help and "О программе" from the main
# window; and the tray icon's menu from a right click on the icon. Each
# window's geometry is checked in the program's own process, with the fonts
# its controls draw with (win32_geometry_tool.exe check): the window on the
# screen's work area, every control inside its parent, no two siblings
# overlapping, every caption and field text whole. Then each is closed as
# its close box closes it, the main window last, which ends the program.
# With SHOTS, a screenshot of each window goes there as NAME-DPI.png.
# LogPixels and the desktops' settings are put back as they were.

windows_check_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
windows_failures=0

kMainTitle='Глазолад v.1.2 FINAL, 2016 г.'
kHelpTitle='Справка, крайне рекомендуется для ознакомления и печати'
kSettingsTitle='Настройки'
kCorrectTitle='Коррекция автоматических настроек вручную'
kCityTitle='Выберите город'
kAboutTitle='О программе'
kMessageTitle='Глазолад'

windows_check() {
  check "$@"
  [ "$2" -eq 0 ] || windows_failures=$((windows_failures + 1))
}

# The tools' output, without carriage returns. Through a file, not a pipe:
# the Wine desktop's process, started by the first program that needs it,
# keeps that program's output open as long as the desktop lives.
run_tool() {
  local status=0
  "$wine" "$@" </dev/null >"$windows_work/tool.out" 2>/dev/null || status=$?
  tr -d '\r' <"$windows_work/tool.out"
  return $status
}
geometry() { run_tool "$geometry_tool" "$@"; }
close_window() { run_tool "$window_tool" close "$1" 5000; }

# A screenshot of the window titled $1 with its frame, as SHOTS/$2-DPI.png.
shoot() {
  [ -n "$windows_shots" ] || return 0
  local frame
  frame=$(geometry frame "$1" 2000) || return 0
  read -r x y w h <<<"$frame" || return 0
  [ -n "$h" ] && import -window root -crop "${w}x${h}+${x}+${y}" +repage \
    "$windows_shots/$2-$windows_dpi.png" 2>/dev/null || true
}

# Checks the shown window titled $1 (named $2 in the report and its
# screenshot) and takes its screenshot.
check_window() {
  local report status
  report=$(geometry check "$1" 10000) && status=0 || status=1
  shoot "$1" "$2"
  windows_check "окно «$2» при $windows_dpi dpi: всё на месте и целиком" "$status" \
    "$(head -c 1500 <<<"$report" | tr '\n' ';')"
}

# The small screens Windows users have at each resolution, and the work
# area a Windows task bar leaves on them: 1366x768 at 100 % (a task bar of
# 40 px), 1920x1080 at 150 % (72 px). The windows are shown on a Wine
# desktop 20 px (44 px) shorter than that screen, so that what Wine's own
# task bar leaves of it is that work area; the tallest, the settings, fits
# it whole, frame and all: the user reaches its bottom row, and its right
# edge is on the screen.
declare -A kSmallScreen=([96]=1366x748 [144]=1920x1036)
declare -A kSmallestWorkArea=([96]=728 [144]=1008)

# Checks that the window titled $1 (named $2) is no taller than that, and
# no wider than the screen.
fits_screen() {
  local frame x y w h room=${kSmallestWorkArea[$windows_dpi]:-} width
  [ -n "$room" ] || return 0
  width=${kSmallScreen[$windows_dpi]%%x*}
  frame=$(geometry frame "$1" 2000) || true
  read -r x y w h <<<"$frame" || true
  windows_check "окно «$2» при $windows_dpi dpi не выше $room и не шире $width пикселей" \
    $([ -n "${h:-}" ] && [ "$h" -le "$room" ] && [ "$w" -le "$width" ]; echo $?) "рамка ${w:-?}x${h:-?}"
}

# Clicks the control captioned $2 in the window titled $1 with the mouse.
click_control() {
  local at
  at=$(geometry where "$1" "$2" 5000) || true
  if [ "$at" = "no control" ] || [ "$at" = "no window" ]; then
    windows_check "кнопка «$2» в окне «$1»" 1 "$at"
    return 1
  fi
  # shellcheck disable=SC2086 # "X Y"
  xdotool mousemove $at click 1 || true
}

# Opens the window titled $2 with the button $3 of the window titled $1,
# checks it and closes it (unless $5 is "keep"); $4 names it.
open_from() {
  click_control "$1" "$3" || return 0
  check_window "$2" "$4"
  if [ "${5:-}" != keep ]; then
    local closed
    closed=$(close_window "$2") || true
    windows_check "окно «$4» закрыто при $windows_dpi dpi" $([ "$closed" = closed ]; echo $?) "$closed"
  fi
}

windows_at_dpi() {
  local windows=$1 work=$2 folder closed status i
  folder=$work/windows-check-$windows_dpi
  rm -rf "$folder"
  mkdir -p "$folder"
  cp "$windows/glazolad.exe" "$windows/glazolad-guardian.exe" "$folder/"
  "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$windows_dpi" /f >/dev/null 2>&1 || true
  # A desktop for each resolution: the task bar is drawn at the resolution
  # its desktop started with.
  local desktop=Glazolad$windows_dpi program
  "$wine" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v "$desktop" /d "${kSmallScreen[$windows_dpi]}" /f \
    >/dev/null 2>&1 || true
  for program in glazolad.exe win32_geometry_tool.exe win32_window_tool.exe; do
    "$wine" reg add "HKCU\\Software\\Wine\\AppDefaults\\$program\\Explorer" /v Desktop /d "$desktop" /f \
      >/dev/null 2>&1 || true
  done

  # The program opens its web site at its end (Check_site is ticked at
  # first): no browser is started for it.
  WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winebrowser.exe=d" "$wine" "$folder/glazolad.exe" \
    >"$work/windows-check.out" 2>&1 &
  local pid=$!

  # A first start: the help in front of the main window.
  check_window "$kHelpTitle" help-first-start
  if [ "$(geometry frame "$kHelpTitle" 100 || true)" = "no window" ]; then
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    windows_check "glazolad.exe при $windows_dpi dpi показал окна" 1 \
      "$(tr -d '\r' <"$work/windows-check.out" | head -c 300)"
    return 0
  fi
  closed=$(close_window "$kHelpTitle") || true
  windows_check "справка первого запуска закрыта при $windows_dpi dpi" $([ "$closed" = closed ]; echo $?) "$closed"
  check_window "$kMainTitle" main

  # The settings open in automatic mode; their first opening says what they
  # are for in a message box, over them.
  click_control "$kMainTitle" "Автоматический" || true
  if click_control "$kMainTitle" "Настройки"; then
    check_window "$kMessageTitle" settings-first-message
    closed=$(close_window "$kMessageTitle") || true
    windows_check "сообщение первых настроек закрыто при $windows_dpi dpi" $([ "$closed" = closed ]; echo $?) "$closed"
    check_window "$kSettingsTitle" settings
    fits_screen "$kSettingsTitle" settings
    open_from "$kSettingsTitle" "$kCorrectTitle" "Коррекция автоматических настроек вручную" correct
    open_from "$kSettingsTitle" "$kCityTitle" "Выбрать город и временную зону" choose-city
    closed=$(close_window "$kSettingsTitle") || true
    windows_check "окно «settings» закрыто при $windows_dpi dpi" $([ "$closed" = closed ]; echo $?) "$closed"
  fi
  open_from "$kMainTitle" "$kHelpTitle" "Справка" help
  open_from "$kMainTitle" "$kAboutTitle" "О программе" about

  # The tray icon's menu: a right click on the icon in the task bar. The
  # menu is Wine's own window, on the screen whole.
  local at menu=
  at=$(geometry tray) || true
  if [ "$at" != "no task bar" ]; then
    # shellcheck disable=SC2086 # "X Y"
    xdotool mousemove $at click 3 || true
    for i in $(seq 1 100); do
      menu=$(geometry menu 2>/dev/null || true)
      [ -n "$menu" ] && [ "$menu" != "no menu" ] && break
      sleep 0.05
    done
  fi
  local mx my mw mh
  read -r mx my mw mh <<<"$menu" || true
  windows_check "меню значка при $windows_dpi dpi: шесть команд на экране" \
    $([ "${mh:-0}" -gt 0 ] && [ "$(geometry menu-items)" = "Утро;День;Вечер;Ночь;Настройки;Выход" ] &&
      [ $((mx + mw)) -le "${kSmallScreen[$windows_dpi]%x*}" ] &&
      [ $((my + mh)) -le "${kSmallScreen[$windows_dpi]#*x}" ]; echo $?) \
    "меню ${menu:-нет}, команды: $(geometry menu-items)"
  if [ -n "$windows_shots" ] && [ "${mh:-0}" -gt 0 ]; then
    # With the icon below it, once the menu has painted.
    sleep 0.3
    local bottom=$(( ${at#* } + 20 ))
    import -window root -crop "$((mw + 40))x$((bottom - my + 10))+$((mx - 20))+$((my - 10))" +repage \
      "$windows_shots/tray-menu-$windows_dpi.png" 2>/dev/null || true
  fi
  xdotool key Escape || true

  # The end: the main window's close box unloads it, and the program ends.
  closed=$(close_window "$kMainTitle") || true
  for i in $(seq 1 200); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" && status=0 || status=$?
  windows_check "glazolad.exe при $windows_dpi dpi закрыт кнопкой закрытия главного окна" \
    $([ "$closed" = closed ] && [ "$status" = 0 ]; echo $?) "$closed, статус $status"
}

run_windows_check() {
  local windows=$1 work=$2
  windows_shots=${3:-}
  windows_work=$work
  geometry_tool=$windows/tests/win32/win32_geometry_tool.exe
  window_tool=$windows/tests/win32/win32_window_tool.exe
  echo "== Окна glazolad.exe под Wine при 96 и 144 dpi"
  if [ ! -x "$windows/glazolad.exe" ]; then
    echo "   ПРОПУЩЕНО  glazolad.exe не собран"
    return 0
  fi
  [ -z "$windows_shots" ] || mkdir -p "$windows_shots"

  # An X server of its own, with a screen the windows fit at 144 dpi.
  local n= xorg saved_display=${DISPLAY:-} i
  for i in $(seq 170 399); do
    if [ ! -e "/tmp/.X$i-lock" ] && [ ! -e "/tmp/.X11-unix/X$i" ]; then n=$i; break; fi
  done
  mkdir -p "$work/windows-xorg.d"
  (cd "$windows_check_dir" && exec Xorg ":$n" -config xorg-dummy-large.conf \
     -configdir "$work/windows-xorg.d" -noreset -nolisten tcp -keeptty -novtswitch -sharevts \
     -logfile "$work/windows-xorg.log" >"$work/windows-xorg.out" 2>&1) &
  xorg=$!
  # For the test command's clean-up, should it end before this does.
  WINDOWS_XORG_PID=$xorg
  local up=1
  for i in $(seq 1 100); do
    if [ -n "$n" ] && [ -e "/tmp/.X11-unix/X$n" ] && xdpyinfo -display ":$n" >/dev/null 2>&1; then
      up=0
      break
    fi
    kill -0 "$xorg" 2>/dev/null || break
    sleep 0.1
  done
  windows_check "Xorg с экраном 2560x1600 на :$n" "$up" "$(grep -m1 'Fatal\|(EE) [A-Z]' "$work/windows-xorg.out")"
  if [ "$up" != 0 ]; then
    kill "$xorg" 2>/dev/null || true
    wait "$xorg" 2>/dev/null || true
    return 1
  fi
  export DISPLAY=:$n

  local saved_dpi
  saved_dpi=$( ("$wine" reg query 'HKCU\Control Panel\Desktop' /v LogPixels 2>/dev/null || true) |
    tr -d '\r' | sed -n 's/.*REG_DWORD *0x\([0-9a-f]*\).*/\1/p')
  local start=$SECONDS
  for windows_dpi in 96 144; do
    windows_at_dpi "$windows" "$work"
  done
  echo "   $((SECONDS - start)) с"

  if [ -n "$saved_dpi" ]; then
    "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d $((16#$saved_dpi)) /f \
      >/dev/null 2>&1 || true
  else
    "$wine" reg delete 'HKCU\Control Panel\Desktop' /v LogPixels /f >/dev/null 2>&1 || true
  fi
  local program
  for program in glazolad.exe win32_geometry_tool.exe win32_window_tool.exe; do
    "$wine" reg delete "HKCU\\Software\\Wine\\AppDefaults\\$program\\Explorer" /f >/dev/null 2>&1 || true
  done
  kill "$xorg" 2>/dev/null || true
  wait "$xorg" 2>/dev/null || true
  WINDOWS_XORG_PID=
  if [ -n "$saved_display" ]; then export DISPLAY=$saved_display; else unset DISPLAY; fi
  if [ "$windows_failures" -ne 0 ]; then
    echo "Окна под Wine: ошибок $windows_failures" >&2
    return 1
  fi
}
