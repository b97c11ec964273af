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
#    back; the tray icon's menu, its "Выход" ends the program;
#  - automatic mode: the settings window opened from the main window's
#    button, the room and the monitor described with clicks and typing, the
#    correction window opened from its button and closed, the city chooser
#    opened from its button and "Москва" reached in its list with the keys:
#    the settings' fields show its name and coordinates; "Программа
#    включена" ticked: the ramp Wine loads is the Linux build's for the
#    current period's pair (skipped on a period's boundary); the settings
#    again from the tray icon's menu, closed: the pair loaded again;
#    "Выход" from the tray icon's menu: Settings.ini holds the room and the
#    city;
#  - one more start, SIGKILL: the guardian gives the screen back
#    (within 3 s: under Wine it takes about 2 s after the program's process,
#    where the bench's holder takes 50 ms);
#  - last, the end of the Windows session (wineboot -e): the unload step,
#    the neutral ramp, Settings.ini written.
# Screenshots of each window go to WINDOWS_BUILD/journeys/.

kJourneyMain='Глазолад v.1.2 FINAL, 2016 г.'
kJourneyHelp='Справка, крайне рекомендуется для ознакомления и печати'
kJourneySettings='Настройки'
kJourneyCorrect='Коррекция автоматических настроек вручную'
kJourneyCity='Выберите город'
journeys_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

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

# The geometry "X Y WIDTH HEIGHT" of the shown tray menu: the shown window
# without a title of a menu's size (the other is the desktop).
shown_tray_menu() {
  local menu X Y WIDTH HEIGHT
  for menu in $(xdotool search --onlyvisible --name '^$' 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$menu" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
    if [ "$WIDTH" -lt 400 ] && [ "$HEIGHT" -gt 60 ]; then
      echo "$X $Y $WIDTH $HEIGHT"
      return 0
    fi
  done
  return 1
}

# The tray icon's menu opened with a right click on the icon: sets
# menu_geometry to its "X Y WIDTH HEIGHT" on the screen (empty when no
# menu came).
open_tray_menu() {
  local icon
  menu_geometry=
  icon=$(tray_icon_point) || return 1
  # shellcheck disable=SC2086
  xdotool mousemove $icon click 3
  wait_until 2 'menu_geometry=$(shown_tray_menu)' || return 1
  # Once it has painted its rows.
  sleep 0.3
}

# A click on row $1 (from 1) of the tray menu open at menu_geometry: six
# rows of one height, the middle of the row.
click_tray_menu_row() {
  local X Y WIDTH HEIGHT
  read -r X Y WIDTH HEIGHT <<<"$menu_geometry"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT * (2 * $1 - 1) / 12)) click 1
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

# Clicks control $2 of the window titled $1 until the window titled $3 is
# shown: under Wine without a window manager a window's first click may
# only give it the pointer's attention, so one more click is made when the
# first opened nothing.
open_with_click() {
  local try opened_title=$3
  for try in 1 2; do
    click_control "$1" "$2" || return 1
    wait_until 4 '[ -n "$(x_window "$opened_title")" ]' && return 0
  done
  return 1
}

# The text of the field of the window titled $1 that a screen reader
# names $2 (win32_window_tool text), or "нет поля".
field_text() {
  journey_said "$journey_tool" text "$1" "$2" 5000
  if [ "$said_status" = 0 ]; then echo "$said"; else echo "нет поля: $said"; fi
}

# The period the program applies now for the journey's room and "Москва",
# and its pair, computed by the Linux journey's own current_period() from
# the Linux build's probe: "INDEX BRIGHTNESS CONTRAST", or "boundary" when
# now lies on a period's boundary.
period_now() {
  GLAZOLAD_BUILD=$linux python3 - "$journeys_dir/../e2e" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
from test_journeys import current_period
period = current_period()
print("boundary" if period is None else "%d %d %d" % (period[0], *period[1]))
PY
}

# Automatic mode, switched off, with the settings opened before (so their
# first opening's message does not come) and "Владивосток" in the location
# fields, so that the city the chooser gives is seen to arrive.
automatic_settings_file() {
  sed -e 's/^Main_form_Check_settings_opened=.*/Main_form_Check_settings_opened=1/' \
      -e 's/^Main_form_Check_site=.*/Main_form_Check_site=0/' \
      -e 's/^Main_form_Option_automatic_mode=.*/Main_form_Option_automatic_mode=True/' \
      -e 's/^Main_form_Option_manual_mode=.*/Main_form_Option_manual_mode=False/' \
      -e 's/^Settings_form_Text_cityname=.*/Settings_form_Text_cityname=Владивосток/' \
      -e 's/^Settings_form_Text_longitude=.*/Settings_form_Text_longitude=131,87/' \
      -e 's/^Settings_form_Text_width=.*/Settings_form_Text_width=43,11/' \
      -e 's/^Settings_form_Text_time_zone=.*/Settings_form_Text_time_zone=+9/' \
      "$journeys_dir/../e2e/defaults.ini" | sed 's/$/\r/'
}

# The automatic mode's journey, in a folder of its own (run_journeys' locals
# $linux, $windows, $work, $overrides are its).
journey_automatic() {
  local folder=$journey_work/Автоматический program status
  mkdir -p "$folder"
  cp "$windows/glazolad.exe" "$windows/glazolad-guardian.exe" "$folder/"
  automatic_settings_file >"$folder/Settings.ini"
  "$readback" identity
  : >"$RAMP_LOG"
  WINEDLLOVERRIDES=$overrides "$wine" "$folder/glazolad.exe" >"$journey_work/automatic.out" 2>&1 &
  program=$!
  journey_said "$journey_tool" rect "$kJourneyMain" "Настройки" 30000
  check "автоматический режим: главное окно при запуске" $([ "$said_status" = 0 ]; echo $?) "$said"
  sleep 0.5
  journey_shot "$kJourneyMain" automatic-main-window

  # The settings from the main window's button; the room and the monitor
  # described with the mouse, the monitor's figures typed into the combo
  # boxes (brightness the first of the window's two, contrast the second):
  # the Linux journey's room and monitor, which period_now derives from.
  local opened=no
  open_with_click "$kJourneyMain" "Настройки" "$kJourneySettings" && opened=yes
  check "«Настройки» открывают окно настроек" $([ "$opened" = yes ]; echo $?)
  # The window's first click may only give it the pointer's attention:
  # spent on a heading.
  click_control "$kJourneySettings" "Естественное освещение" || true
  sleep 0.3
  local option
  for option in "Монитор далеко от окна" "Монитор далеко от источника света" "Люстра" "ЖК"; do
    click_check_box "$kJourneySettings" "$option" || true
    sleep 0.1
  done
  local combo value
  for combo in 1:300:1 2:500:1; do
    value=${combo#*:}
    click_control "$kJourneySettings" "#ComboBox:${combo%%:*}" || true
    sleep 0.1
    xdotool key ctrl+a
    xdotool type --delay 20 "$value"
    xdotool key Tab
    sleep 0.1
  done
  local brightness contrast
  brightness=$(field_text "$kJourneySettings" "Яркость")
  contrast=$(field_text "$kJourneySettings" "Статистическая контрастность")
  check "поля монитора: 300:1 и 500:1 набраны" \
    $([ "$brightness" = 300:1 ] && [ "$contrast" = 500:1 ]; echo $?) "«$brightness», «$contrast»"

  # The correction window from its button, and closed by its close box.
  opened=no
  open_with_click "$kJourneySettings" "$kJourneyCorrect" "$kJourneyCorrect" && opened=yes
  sleep 0.5
  journey_shot "$kJourneyCorrect" correct-window
  journey_said "$journey_tool" close "$kJourneyCorrect" 5000
  check "окно коррекции открыто своей кнопкой и закрыто" \
    $([ "$opened" = yes ] && [ "$said" = closed ]; echo $?) "открыто: $opened, $said"

  # The city chooser from its button; its first row clicked, then the
  # keys down to "Москва" (the 407th row).
  opened=no
  open_with_click "$kJourneySettings" "Выбрать город и временную зону" "$kJourneyCity" && opened=yes
  local rect x y w h
  if rect=$(control_rect "$kJourneyCity" "#ListBox:1"); then
    read -r x y w h <<<"$rect"
    xdotool mousemove $((x + w / 2)) $((y + 8)) click 1
    sleep 0.2
    xdotool key --repeat 406 --delay 2 Down
  fi
  # The program takes the keys after xdotool has sent them: the list is
  # read until it reaches "Москва" or stays still.
  local chosen= previous= t0=$SECONDS
  while [ $((SECONDS - t0)) -lt 20 ]; do
    chosen=$(field_text "$kJourneyCity" "#ListBox:1")
    [ "$chosen" = "Москва 37,62 55,75" ] && break
    [ "$chosen" = "$previous" ] && [ $((SECONDS - t0)) -gt 2 ] && break
    previous=$chosen
    sleep 0.5
  done
  journey_shot "$kJourneyCity" city-chooser
  journey_said "$journey_tool" close "$kJourneyCity" 5000
  check "выбор города открыт своей кнопкой, «Москва» выбрана, окно закрыто" \
    $([ "$opened" = yes ] && [ "$chosen" = "Москва 37,62 55,75" ] && [ "$said" = closed ]; echo $?) \
    "открыто: $opened, строка: «$chosen», $said"
  local name latitude longitude zone
  name=$(field_text "$kJourneySettings" "Географическое местоположение")
  latitude=$(field_text "$kJourneySettings" "Широта")
  longitude=$(field_text "$kJourneySettings" "Долгота")
  zone=$(field_text "$kJourneySettings" "Временная зона")
  # Once the settings have drawn themselves again where the chooser was.
  sleep 0.5
  journey_shot "$kJourneySettings" settings-window-described
  check "поля настроек: Москва, широта 55,75, долгота 37,62, зона +3" \
    $([ "$name" = Москва ] && [ "$latitude" = 55,75 ] && [ "$longitude" = 37,62 ] && [ "$zone" = +3 ]; echo $?) \
    "«$name», «$latitude», «$longitude», «$zone»"
  journey_said "$journey_tool" close "$kJourneySettings" 5000
  check "окно настроек закрыто" $([ "$said" = closed ]; echo $?) "$said"

  # Closed while switched off: the screen is as it was.
  last_loaded >"$journey_work/now.words"
  check "настройки закрыты, программа выключена: нейтральная гамма" \
    $(cmp -s "$journey_work/now.words" "$work/neutral.words"; echo $?) "загрузок гаммы: $(wc -l <"$RAMP_LOG")"

  # Switched on: the current period's pair, as the cores compute it.
  local before after loads
  before=$(period_now)
  : >"$RAMP_LOG"
  click_check_box "$kJourneyMain" "Программа включена" || true
  wait_until 3 '[ -s "$RAMP_LOG" ]' || {
    # The main window's first click after the settings closed was lost.
    click_check_box "$kJourneyMain" "Программа включена" || true
    wait_until 3 '[ -s "$RAMP_LOG" ]'
  } || true
  sleep 0.3
  after=$(period_now)
  journey_shot "$kJourneyMain" automatic-main-window-enabled
  loads=$(wc -l <"$RAMP_LOG")
  local computed='^([0-3] [0-9]+ [0-9]+|boundary)$'
  if ! [[ $before =~ $computed && $after =~ $computed ]]; then
    check "пара периода по ядрам Linux" 1 "до: $before, после: $after"
  elif [ "$before" != "$after" ] || [ "$after" = boundary ]; then
    echo "   пропущено  пара периода: на границе периода (до: $before, после: $after)"
  else
    local pair=${after#* }
    check "автоматический режим включён: загружена пара периода $pair, как у Linux" \
      $(same_as_linux "$pair"; echo $?) \
      "период ${after%% *}, загрузок гаммы: $loads; $(ramp_difference "$journey_work/linux.ramp" "$journey_work/windows.ramp")"
  fi

  # The settings once more, from the tray icon's menu ("Настройки", its
  # fifth row), closed by their close box: the period's pair loaded again.
  local menu_geometry
  opened=no
  if open_tray_menu; then
    click_tray_menu_row 5
    wait_until 5 '[ -n "$(x_window "$kJourneySettings")" ]' && opened=yes
  fi
  sleep 0.3
  : >"$RAMP_LOG"
  journey_said "$journey_tool" close "$kJourneySettings" 5000
  loads=$(wc -l <"$RAMP_LOG")
  if [ "$opened" = yes ] && [ "$after" != boundary ] && [ "$after" = "$(period_now)" ]; then
    check "«Настройки» из меню значка, закрыты: пара периода загружена снова" \
      $([ "$said" = closed ] && [ "$loads" -ge 1 ] && same_as_linux "${after#* }"; echo $?) \
      "$said, загрузок гаммы: $loads"
  else
    check "«Настройки» из меню значка открывают окно настроек" \
      $([ "$opened" = yes ] && [ "$said" = closed ]; echo $?) "меню: ${menu_geometry:-не показано}, $said"
  fi

  # "Выход" from the tray icon's menu: the file keeps the room and the city.
  if open_tray_menu; then
    click_tray_menu_row 6
  fi
  wait_for_end "$program" && status=0 || status=$?
  [ -n "$menu_geometry" ] || menu_geometry="не показано"
  local ini=
  [ -f "$folder/Settings.ini" ] && ini=$(tr -d '\r' <"$folder/Settings.ini")
  local expected=(Main_form_Check_enabled=1 Main_form_Option_automatic_mode=True
    Settings_form_Option_natural_far=True Settings_form_Option_artificial_far=True
    Settings_form_Option_intensity_chandelier=True Settings_form_Option_monitor_lcd=True
    Settings_form_Combo_monitor_brightness_candel=300:1 Settings_form_Combo_monitor_contrast_candel=500:1
    Settings_form_Text_cityname=Москва Settings_form_Text_width=55,75 Settings_form_Text_longitude=37,62
    Settings_form_Text_time_zone=+3) missing=() line
  for line in "${expected[@]}"; do
    grep -qxF "$line" <<<"$ini" || missing+=("$line")
  done
  check "«Выход» из меню значка: Settings.ini хранит комнату, монитор и Москву" \
    $([ "$status" = 0 ] && [ "${#missing[@]}" = 0 ]; echo $?) \
    "статус $status, меню: $menu_geometry; нет строк: ${missing[*]:-}"
}

# The printing libraries the Linux process $1 of a Windows program maps:
# the common dialogs', the spooler's and CUPS, by their file names, sorted.
printing_libraries() {
  { grep -o -E '[^/]*(comdlg32\.dll|winspool\.drv|winspool\.so|libcups\.so[.0-9]*)$' "/proc/$1/maps" 2>/dev/null || true; } |
    sort -u | tr '\n' ' ' | sed 's/ $//'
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
  # The printing libraries come with the first print, not with the start
  # (under Wine the spooler brings CUPS and what it links): the files the
  # program's process maps.
  local printing_at_start printing_with_dialog
  printing_at_start=$(printing_libraries "$program")
  # The help's print button opens the printer dialog; its Cancel prints
  # nothing and says nothing, and the help window goes on.
  click_control "$kJourneyHelp" "Печать справки" || true
  local dialog=
  wait_until 10 'dialog=$(xdotool search --onlyvisible --name "^(Печать|Print)$" 2>/dev/null | head -1); [ -n "$dialog" ]' || true
  printing_with_dialog=$(printing_libraries "$program")
  check "библиотеки печати: не при запуске, а с диалогом принтера" \
    $([ -z "$printing_at_start" ] && [[ "$printing_with_dialog" == *comdlg32.dll*winspool.drv* ]]; echo $?) \
    "при запуске: ${printing_at_start:-нет}; с диалогом: ${printing_with_dialog:-нет}"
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
  local menu_geometry X Y WIDTH HEIGHT
  if open_tray_menu; then
    read -r X Y WIDTH HEIGHT <<<"$menu_geometry"
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$journey_shots/tray-menu.png" 2>/dev/null || true
    : >"$RAMP_LOG"
    click_tray_menu_row 6
    wait_for_end "$program" && status=0 || status=$?
    last_loaded >"$journey_work/now.words"
    check "меню значка: «Выход» завершает программу, нейтральная гамма" \
      $([ "$status" = 0 ] && cmp -s "$journey_work/now.words" "$work/neutral.words"; echo $?) \
      "статус $status, меню ${WIDTH}x${HEIGHT}"
  else
    check "меню значка в области уведомлений Wine" 1 "значок: $(tray_icon_point || echo не найден), меню не показано"
    kill -KILL "$program" 2>/dev/null || true
    wait "$program" 2>/dev/null || true
  fi

  journey_automatic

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
