# The journeys of glazolad.exe under Wine, sourced by scripts/test_windows.sh
# after the Wine bench (tests/win32/wine_bench.sh: its Xorg with the dummy
# driver and the recorder of the VidMode ramps, check(), last_loaded, and the
# neutral ramp's words it kept in WORK).
#   run_journeys LINUX_BUILD WINDOWS_BUILD WORK
# The user's way through the program, with the mouse and the keys through
# the X server, the ramps read back as the bench reads them:
#  - the first start: the help window in front of the main window, closed by
#    its close box;
#  - "Программа включена" ticked, the brightness slider clicked and moved
#    with the keys: the ramp Wine loads is the Linux build's for that pair;
#  - ESC + D in the program's window: the neutral ramp and the hotkey's message;
#  - "Автозапуск при загрузке" ticked: the Run value holds the program's path;
#  - the close box: the neutral ramp at exit, Settings.ini with the state
#    before it;
#  - the next start loads the saved pair; a left click on the tray icon
#    hides the main window, the next shows it; the task bar made anew
#    ("TaskbarCreated" broadcast, the icon taken out first): the icon is
#    back; the tray icon's menu, its "Выход" ends the program; the start after it, SIGKILL: the guardian gives the
#    screen back (within 3 s: under Wine it takes about 2 s after the
#    program's process, where the bench's holder takes 50 ms);
#  - last, the end of the Windows session (wineboot -e): the unload step,
#    the neutral ramp, Settings.ini written.
# Screenshots of each window go to WINDOWS_BUILD/journeys/.

kJourneyMain='Глазолад v.1.2 FINAL, 2016 г.'
kJourneyHelp='Справка, крайне рекомендуется для ознакомления и печати'

# Sets said and said_status from a Windows program's output (a file, not a
# pipe: Wine's desktop keeps a pipe open).
journey_said() {
  "$wine" "$@" >"$journey_work/said.out" 2>&1 && said_status=0 || said_status=$?
  said=$(tr -d '\r' <"$journey_work/said.out")
}

# The screen rectangle of a control of a shown window ("X Y W H").
control_rect() {
  journey_said "$journey_tool" rect "$1" "$2" 10000
  [ "$said_status" = 0 ] && echo "$said"
}

# A click of the mouse in the middle of a control.
click_control() {
  local rect x y w h
  rect=$(control_rect "$1" "$2") || return 1
  read -r x y w h <<<"$rect"
  xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
}

# A click on a check box's box (its left end).
click_check_box() {
  local rect x y w h
  rect=$(control_rect "$1" "$2") || return 1
  read -r x y w h <<<"$rect"
  xdotool mousemove $((x + h / 2)) $((y + h / 2)) click 1
}

# The X window of a Windows window, by its title.
x_window() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1; }

# A screenshot of a window as the screen shows it (Wine draws it on the
# server's screen; the window alone reads back empty through the recorder).
journey_shot() { # journey_shot TITLE FILE
  local id geometry
  id=$(x_window "$1") || true
  [ -n "$id" ] || return 0
  geometry=$(xdotool getwindowgeometry --shell "$id" 2>/dev/null) || return 0
  local X Y WIDTH HEIGHT
  eval "$(grep -E '^(X|Y|WIDTH|HEIGHT)=[0-9]+$' <<<"$geometry")"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$journey_shots/$2.png" 2>/dev/null || true
}

# The main window's brightness slider to 50 as the user does it: a click on
# it (its thumb stands in the middle, so the click only gives it the focus),
# Home, then fifty times the right arrow. The keys go where the X server's
# focus is: on the main window (without a window manager nobody puts it
# back there after a message box).
slider_keys_to_50() {
  xdotool windowfocus --sync "$(x_window "$kJourneyMain")" 2>/dev/null || true
  click_control "$kJourneyMain" "#msctls_trackbar32:1" || true
  sleep 0.3
  xdotool key Home
  # shellcheck disable=SC2046
  xdotool key --delay 10 $(printf 'Right %.0s' $(seq 1 50))
}

# Where the program's icon is in Wine's notification area ("X Y" on the
# screen): the middle of the pixels of the icon's blue in the area's window.
tray_icon_point() {
  local tray X Y WIDTH HEIGHT
  tray=$(xdotool search --onlyvisible --name '^Wine System Tray$' 2>/dev/null | head -1)
  [ -n "$tray" ] || return 1
  eval "$(xdotool getwindowgeometry --shell "$tray" | grep -E '^(X|Y|WIDTH|HEIGHT)=[0-9]+$')"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -depth 8 txt:- 2>/dev/null |
    sed -nE 's/^([0-9]+),([0-9]+): \(([0-9]+),([0-9]+),([0-9]+).*/\1 \2 \3 \4 \5/p' |
    awk -v ox="$X" -v oy="$Y" '$5 > 170 && $3 < 130 && $4 > 100 { sx += $1; sy += $2; n++ }
      END { if (n < 10) exit 1; printf "%d %d\n", ox + sx / n, oy + sy / n }'
}

# Waits up to $1 s until the command $2 (evaluated) succeeds.
wait_until() {
  local i
  for i in $(seq 1 $(($1 * 10))); do
    eval "$2" && return 0
    sleep 0.1
  done
  return 1
}

# The geometry of Wine's notification area window, for import -crop.
tray_area_geometry() {
  local tray X Y WIDTH HEIGHT
  tray=$(xdotool search --onlyvisible --name '^Wine System Tray$' 2>/dev/null | head -1)
  [ -n "$tray" ] || return 1
  eval "$(xdotool getwindowgeometry --shell "$tray" | grep -E '^(X|Y|WIDTH|HEIGHT)=[0-9]+$')"
  echo "${WIDTH}x${HEIGHT}+${X}+${Y}"
}

# The words of the last ramp Wine loaded equal the Linux build's for pair $1.
# (The Linux build's ramp is loaded on the server after Wine's is taken.)
same_as_linux() {
  last_loaded >"$journey_work/windows.ramp"
  # shellcheck disable=SC2086
  "$linux/glazolad-cli" set $1 >/dev/null
  "$readback" randr | ramp_words >"$journey_work/linux.ramp"
  [ "$(wc -l <"$journey_work/windows.ramp")" = 768 ] &&
    cmp -s "$journey_work/linux.ramp" "$journey_work/windows.ramp"
}

# Waits up to 20 s for process $1 to end; its exit status, 124 when it did not.
wait_for_end() {
  local i
  for i in $(seq 1 200); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$1" 2>/dev/null; then
    kill -KILL "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
    return 124
  fi
  wait "$1"
}

run_journeys() {
  local linux=$1 windows=$2 work=$3
  journey_work=$work/journeys
  journey_shots=$windows/journeys
  journey_tool=$windows/tests/win32/win32_window_tool.exe
  readback=$work/ramp_readback
  local folder=$journey_work/Глазолад program status said said_status
  mkdir -p "$folder" "$journey_shots"
  rm -f "$journey_shots"/*.png
  cp "$windows/glazolad.exe" "$windows/glazolad-guardian.exe" "$folder/"
  local folder_w
  folder_w=$(winepath -w "$folder")
  echo "== Путешествия glazolad.exe под Wine на $DISPLAY (снимки в $journey_shots)"
  # A program that fails ends at once, without Wine's crash dialog.
  "$wine" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1 || true
  # The program opens its web site at exit: here no browser is started.
  local overrides="$WINEDLLOVERRIDES;winebrowser.exe=d"

  # A Wine server of its own: the bench's last keys went to a program that
  # had ended by then, and the old server would still hold them down (the
  # program would take ESC + D as held at its start).
  local server=${wineserver:-$(dirname "$wine")/wineserver}
  "$server" -k 2>/dev/null || true
  "$server" -w 2>/dev/null || true
  "$server" -p
  # Wine's desktop kept up meanwhile, as on the bench: it takes no input
  # while it comes up, and would come up anew for each start.
  "$wine" "$windows/tests/win32/win32_bench_tool.exe" stay >"$journey_work/stay.out" 2>&1 &
  local stay=$!
  wait_for_line "$journey_work/stay.out" ready || true

  # A printer that prints to a file, for the help's printer dialog.
  local printed=$journey_work/printed.ps
  journey_said "$journey_tool" add-printer "Glazolad journey printer" "$(winepath -w "$printed")"
  check "принтер Wine для диалога печати" $([ "$said" = added ]; echo $?) "$said_status $said $(cat "$journey_work/said.out" 2>&1 | head -c 300)"

  # The first start.
  "$readback" identity
  WINEDLLOVERRIDES=$overrides "$wine" "$folder/glazolad.exe" >"$journey_work/first.out" 2>&1 &
  program=$!
  journey_said "$journey_tool" rect "$kJourneyHelp" "Печать справки" 30000
  local main_id
  main_id=$(x_window "$kJourneyMain")
  check "первый запуск: справка и главное окно" \
    $([ "$said_status" = 0 ] && [ -n "$main_id" ]; echo $?) "$said"
  journey_shot "$kJourneyHelp" help-window
  journey_shot "$kJourneyMain" main-window-first-start
  # The help's print button opens the printer dialog; its Cancel prints
  # nothing and says nothing, and the help window goes on.
  click_control "$kJourneyHelp" "Печать справки" || true
  local dialog=
  wait_until 10 'dialog=$(xdotool search --onlyvisible --name "^(Печать|Print)$" 2>/dev/null | head -1); [ -n "$dialog" ]' || true
  xdotool search --onlyvisible --name '.' getwindowname %@ >"$journey_work/print-windows.txt" 2>/dev/null || true
  # The printer dialog, not Wine's message that there is no printer (of the
  # same title): it has a Cancel button, and the user presses it.
  local dialog_name= cancelled=no
  if [ -n "$dialog" ]; then
    dialog_name=$(xdotool getwindowname "$dialog")
    journey_shot "$dialog_name" print-dialog
    { click_control "$dialog_name" "Cancel" || click_control "$dialog_name" "Отмена"; } && cancelled=yes
  fi
  local dialog_gone=no
  wait_until 5 '[ -z "$(xdotool search --onlyvisible --name "^(Печать|Print)$" 2>/dev/null)" ]' && dialog_gone=yes
  sleep 0.5
  journey_said "$journey_tool" rect "$kJourneyHelp" "Печать справки" 3000
  check "печать справки: диалог принтера, «Отмена» — ничего не напечатано, сообщений нет" \
    $([ "$cancelled" = yes ] && [ "$dialog_gone" = yes ] && [ -z "$(x_window "Глазолад")" ] &&
      [ "$said_status" = 0 ] && [ ! -e "$printed" ]; echo $?) \
    "диалог: ${dialog_name:-не показан}, «Отмена» нажата: $cancelled, закрыт: $dialog_gone; окна: $(tr '\n' ';' <"$journey_work/print-windows.txt")"
  journey_said "$journey_tool" close "$kJourneyHelp" 10000
  check "справка закрыта кнопкой закрытия" $([ "$said" = closed ]; echo $?) "$said"

  # Switched on, the brightness slider moved with the mouse and the keys.
  # Under Wine without a window manager the main window takes no click for
  # a moment after the first start's help window has gone, and a click then
  # is lost with the input after it: the journey leaves it that moment.
  sleep 3
  : >"$RAMP_LOG"
  click_check_box "$kJourneyMain" "Программа включена" || true
  slider_keys_to_50
  sleep 0.5
  journey_shot "$kJourneyMain" main-window-enabled-50
  local loads
  loads=$(wc -l <"$RAMP_LOG")
  check "ползунок яркости мышью и клавишами: гамма 50/100, как у Linux" \
    $(same_as_linux "50 100"; echo $?) \
    "загрузок гаммы: $loads; $(ramp_difference "$journey_work/linux.ramp" "$journey_work/windows.ramp")"

  # ESC + D with the program's window focused.
  : >"$RAMP_LOG"
  xdotool windowfocus --sync "$main_id" 2>/dev/null || true
  xdotool keydown Escape keydown d keyup d keyup Escape
  journey_said "$journey_tool" rect "Глазолад" "OK" 5000
  journey_shot "Глазолад" escape-d-message
  last_loaded >"$journey_work/now.words"
  check "ESC + D: нейтральная гамма и сообщение" \
    $([ "$said_status" = 0 ] && cmp -s "$journey_work/now.words" "$work/neutral.words"; echo $?) "$said"
  journey_said "$journey_tool" close "Глазолад" 5000

  # Autostart ticked: the Run value starts this program.
  click_check_box "$kJourneyMain" "Автозапуск при загрузке" || true
  sleep 0.3
  local run_key='HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Run' value
  rm -f "$journey_work/run.reg"
  "$wine" reg export "$run_key" "$(winepath -w "$journey_work/run.reg")" /y >/dev/null 2>&1 || true
  value=$(iconv -f UTF-16 -t UTF-8 "$journey_work/run.reg" 2>/dev/null | tr -d '\r' | grep '^"Глазолад v.1.0"=' || true)
  check "автозапуск: значение Run — путь программы в кавычках" \
    $([ "$value" = "\"Глазолад v.1.0\"=\"\\\"${folder_w//\\/\\\\}\\\\glazolad.exe\\\"\"" ]; echo $?) "$value"

  # Brightness 50 again, then the close box: the neutral ramp at exit.
  slider_keys_to_50
  sleep 0.3
  : >"$RAMP_LOG"
  journey_said "$journey_tool" close "$kJourneyMain" 10000
  wait_for_end "$program" && status=0 || status=$?
  last_loaded >"$journey_work/now.words"
  check "выход кнопкой закрытия: нейтральная гамма" \
    $([ "$status" = 0 ] && cmp -s "$journey_work/now.words" "$work/neutral.words"; echo $?) \
    "статус $status, $said"
  local ini
  ini=
  [ -f "$folder/Settings.ini" ] && ini=$(tr -d '\r' <"$folder/Settings.ini")
  check "Settings.ini: включена, автозапуск, яркость 50, как до выхода" \
    $(grep -qx 'Main_form_Check_enabled=1' <<<"$ini" && grep -qx 'Main_form_Check_autoload=1' <<<"$ini" &&
      grep -qx 'Main_form_Slider_brightness=50' <<<"$ini" && grep -qx '\[Correct_form\]' <<<"$ini" &&
      grep -qx '\[Settings_form\]' <<<"$ini" && grep -q '^Form_Left=' <<<"$ini"; echo $?) \
    "$(grep -E '^Main_form_(Check_enabled|Check_autoload|Slider_brightness)=' <<<"$ini" | tr '\n' ' ')"

  # The next start loads the saved pair; SIGKILL leaves it to the guardian.
  : >"$RAMP_LOG"
  WINEDLLOVERRIDES=$overrides "$wine" "$folder/glazolad.exe" >"$journey_work/second.out" 2>&1 &
  program=$!
  journey_said "$journey_tool" rect "$kJourneyMain" "Программа включена" 30000
  sleep 0.5
  journey_shot "$kJourneyMain" main-window-second-start
  check "второй запуск: загружена сохранённая пара 50/100" \
    $([ "$said_status" = 0 ] && same_as_linux "50 100"; echo $?) \
    "$(ramp_difference "$journey_work/linux.ramp" "$journey_work/windows.ramp")"

  # The tray icon: a left click hides the main window (no other window of
  # the program shown), the next shows it again.
  local icon hidden=no shown=no
  if icon=$(tray_icon_point); then
    import -window root -crop "$(tray_area_geometry)" +repage "$journey_shots/tray-icon.png" 2>/dev/null || true
    # shellcheck disable=SC2086
    xdotool mousemove $icon click 1
    wait_until 3 '[ -z "$(x_window "$kJourneyMain")" ]' && hidden=yes
    # shellcheck disable=SC2086
    xdotool mousemove $icon click 1
    wait_until 3 '[ -n "$(x_window "$kJourneyMain")" ]' && shown=yes
  fi
  check "значок: левый щелчок прячет главное окно, следующий показывает" \
    $([ "$hidden" = yes ] && [ "$shown" = yes ]; echo $?) \
    "значок: ${icon:-не найден}, спрятано: $hidden, показано: $shown"

  # The task bar made anew: the program's icon taken out of the shell, as a
  # restarted Explorer holds none, and "TaskbarCreated" broadcast: the
  # program puts its icon back.
  journey_said "$journey_tool" taskbar-created
  local again=
  [ "$said" = sent ] && wait_until 5 'again=$(tray_icon_point)'
  import -window root -crop "$(tray_area_geometry)" +repage "$journey_shots/tray-icon-after-taskbar-created.png" 2>/dev/null || true
  check "TaskbarCreated: значок снова в области уведомлений" \
    $([ "$said" = sent ] && [ -n "$again" ]; echo $?) "$said, значок: ${again:-не найден}"

  # The tray icon in Wine's notification area: a right click shows the menu
  # of six commands, and its last, "Выход", ends the program.
  local menu= X Y WIDTH HEIGHT
  if icon=$(tray_icon_point); then
    # shellcheck disable=SC2086
    xdotool mousemove $icon click 3
    sleep 0.5
    # The menu: the shown window without a title of a menu's size (the
    # other is the desktop).
    for menu in $(xdotool search --onlyvisible --name '^$' 2>/dev/null); do
      eval "$(xdotool getwindowgeometry --shell "$menu" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
      [ "$WIDTH" -lt 400 ] && [ "$HEIGHT" -gt 60 ] && break
      menu=
    done
  fi
  if [ -n "${menu:-}" ]; then
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$journey_shots/tray-menu.png" 2>/dev/null || true
    : >"$RAMP_LOG"
    # Six rows of one height: the middle of the last.
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT - HEIGHT / 12)) click 1
    wait_for_end "$program" && status=0 || status=$?
    last_loaded >"$journey_work/now.words"
    check "меню значка: «Выход» завершает программу, нейтральная гамма" \
      $([ "$status" = 0 ] && cmp -s "$journey_work/now.words" "$work/neutral.words"; echo $?) \
      "статус $status, меню ${WIDTH}x${HEIGHT}"
  else
    check "меню значка в области уведомлений Wine" 1 "значок: ${icon:-не найден}, меню не показано"
    kill -KILL "$program" 2>/dev/null || true
    wait "$program" 2>/dev/null || true
  fi

  # Once more: SIGKILL leaves the screen to the guardian.
  : >"$RAMP_LOG"
  WINEDLLOVERRIDES=$overrides "$wine" "$folder/glazolad.exe" >"$journey_work/third.out" 2>&1 &
  program=$!
  journey_said "$journey_tool" rect "$kJourneyMain" "Программа включена" 30000
  sleep 0.5
  local t0 ms restored=1 i
  t0=$(date +%s%N)
  kill -KILL "$program"
  for i in $(seq 1 1500); do
    "$readback" vidmode | ramp_words >"$journey_work/now.ramp"
    if cmp -s "$journey_work/now.ramp" "$work/neutral.ramp"; then restored=0; break; fi
    sleep 0.002
  done
  ms=$(( ($(date +%s%N) - t0) / 1000000 ))
  wait "$program" 2>/dev/null || true
  check "SIGKILL: страж glazolad.exe вернул нейтральную гамму за 3 с" \
    $([ "$restored" = 0 ] && [ "$ms" -le 3000 ]; echo $?) "$ms мс"
  # The end of the Windows session (wineboot -e: WM_QUERYENDSESSION and
  # WM_ENDSESSION to every program): the unload step, the neutral ramp,
  # Settings.ini written.
  WINEDLLOVERRIDES=$overrides "$wine" "$folder/glazolad.exe" >"$journey_work/session.out" 2>&1 &
  program=$!
  journey_said "$journey_tool" rect "$kJourneyMain" "Программа включена" 30000
  sleep 0.5
  rm -f "$folder/Settings.ini"
  : >"$RAMP_LOG"
  "$wine" wineboot -e >/dev/null 2>&1 || true
  wait_for_end "$program" && status=0 || status=$?
  last_loaded >"$journey_work/now.words"
  check "конец сеанса Windows (wineboot -e): нейтральная гамма, Settings.ini записан" \
    $([ "$status" = 0 ] && cmp -s "$journey_work/now.words" "$work/neutral.words" &&
      grep -q '^Main_form_Slider_brightness=50' "$folder/Settings.ini" 2>/dev/null; echo $?) \
    "статус $status, загрузок гаммы: $(wc -l <"$RAMP_LOG")"
  "$wine" reg delete "$run_key" /v "Глазолад v.1.0" /f >/dev/null 2>&1 || true
  kill "$stay" 2>/dev/null || true
  wait "$stay" 2>/dev/null || true
  ls "$journey_shots"/*.png 2>/dev/null | sed 's|^|   снимок: |'
}
