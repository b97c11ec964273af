# The Windows packages under Wine, sourced by scripts/test_windows.sh after
# tests/win32/wine_bench.sh (its check() and wait_for_line()); $wine is the
# Wine loader, WINEPREFIX the run's own prefix.
#   run_package_tests WINDOWS_BUILD WORK GAMMA
# GAMMA: "yes" when the X server takes Wine's ramps (the bench's Xorg with the
# dummy driver), otherwise why not: glazolad.exe is then not started (it
# would say at its start that the screen refused the ramp).
# Makes the portable zip and the installer (scripts/package_windows.sh) and
# checks them as a user meets them: the zip's programs start from where they
# were unpacked; the silent install (/S) puts the programs, the uninstaller,
# the Start menu shortcut and the entry of the installed programs in the
# user's own places, and the program starts from there; a running copy stops
# both the installer and the uninstaller before they change anything; the
# silent uninstall leaves nothing of it but the user's Settings.ini (and that
# too with /DELETESETTINGS), and takes the autostart value only when it starts
# the copy it removes.

packages_failures=0
package_check() {
  check "$@"
  [ "$2" -eq 0 ] || packages_failures=$((packages_failures + 1))
}

# What a Windows program printed, run with its output in a file: a program
# that brings Wine's desktop up passes its descriptors on to it, and a pipe
# would stay open for as long as the desktop lives.
# Sets said (without carriage returns) and said_status.
wine_said() {
  "$wine" "$@" >"$package_work/said.out" 2>&1 && said_status=0 || said_status=$?
  said=$(tr -d '\r' <"$package_work/said.out")
}
# A Windows folder or path of the prefix (%LOCALAPPDATA%, ...), as Wine says it.
wine_variable() { wine_said cmd /c "echo %$1%"; echo "$said"; }

# The values of a key of HKEY_CURRENT_USER, one "name"="value" a line, as
# reg export writes them (UTF-16); nothing when the key is missing.
key_values() {
  rm -f "$package_work/key.reg"
  "$wine" reg export "HKEY_CURRENT_USER\\$1" "$(winepath -w "$package_work/key.reg")" /y >/dev/null 2>&1 || true
  iconv -f UTF-16 -t UTF-8 "$package_work/key.reg" 2>/dev/null | tr -d '\r' | grep '^"' || true
}
key_exists() { "$wine" reg query "HKEY_CURRENT_USER\\$1" >/dev/null 2>&1; }
value_exists() { "$wine" reg query "HKEY_CURRENT_USER\\$1" /v "$2" >/dev/null 2>&1; }

# The files in folder $1, one name a line, sorted; nothing when it is missing.
files_in() { [ -d "$1" ] && (cd "$1" && find . -mindepth 1 | sed 's|^\./||' | LC_ALL=C sort); true; }

# The uninstaller hands its work to a copy of itself in %TEMP% and returns at
# once: its end is the entry of the installed programs going, its last step.
wait_for_uninstall() {
  local i
  for i in $(seq 1 200); do
    key_exists "$uninstall_key" || return 0
    sleep 0.1
  done
  return 1
}

# The program's windows a first start shows, by their captions.
kMainCaption='Глазолад v.1.2 FINAL, 2016 г.'
kHelpCaption='Справка, крайне рекомендуется для ознакомления и печати'

# Starts glazolad.exe from folder $1 (a Linux path) for the first time there
# and ends it as the user would: the help window a first start opens is
# closed, then the main window with its close box. The unload step writes
# Settings.ini beside the program. $2 names the folder in the check.
run_program_once() {
  local folder=$1 what=$2 status closed i
  if [ "$program_gamma" != yes ]; then
    echo "   ПРОПУЩЕНО  glazolad.exe $what: $program_gamma"
    return 0
  fi
  rm -f "$folder/Settings.ini"
  # The program opens its web site at exit (Check_site is ticked at first):
  # under the test no browser is started for it.
  WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winebrowser.exe=d" \
    "$wine" "$folder/glazolad.exe" >"$package_work/program.out" 2>&1 &
  local program=$!
  wine_said "$window_tool" close "$kHelpCaption" 30000
  closed=$said
  wine_said "$window_tool" close "$kMainCaption" 10000
  closed="$closed, $said"
  for i in $(seq 1 200); do
    kill -0 "$program" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$program" 2>/dev/null || true
  wait "$program" && status=0 || status=$?
  package_check "glazolad.exe $what: первый запуск, справка впереди, выход кнопкой закрытия" \
    $([ "$status" = 0 ] && [ "$closed" = "closed, closed" ]; echo $?) "статус $status; окна: $closed"
  package_check "glazolad.exe $what: Settings.ini рядом с программой" \
    $(tr -d '\r' <"$folder/Settings.ini" 2>/dev/null | grep -qx 'Main_form_Check_enabled=0'; echo $?) \
    "$(head -c 200 "$folder/Settings.ini" 2>/dev/null | tr -d '\r' | tr '\n' ' ')"
}

run_package_tests() {
  local windows=$1 work=$2
  program_gamma=$3
  package_work=$work/packages-test
  mkdir -p "$package_work"
  echo "== Пакеты для Windows под Wine: переносная копия и установщик"
  # A program that fails ends at once, without Wine's crash dialog.
  "$wine" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1 || true
  local version made status said said_status
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$windows/CMakeCache.txt")
  if ! made=$(scripts/package_windows.sh "$windows" "$package_work/out"); then
    package_check "пакеты собраны" 1 "scripts/package_windows.sh"
    return 1
  fi
  local zip setup
  zip=$(sed -n 1p <<<"$made")
  setup=$(sed -n 2p <<<"$made")
  echo "   $(basename "$zip"): $(( $(stat -c %s "$zip") / 1024 )) КБ, $(basename "$setup"): $(( $(stat -c %s "$setup") / 1024 )) КБ"

  # What the packages must hold: glazolad.exe as soon as the build makes it.
  local programs=(glazolad-cli.exe glazolad-guardian.exe)
  local with_program=no
  if grep -q '^GLAZOLAD_WINDOWS_PROGRAM:INTERNAL=ON$' "$windows/CMakeCache.txt"; then
    with_program=yes
    programs=(glazolad.exe "${programs[@]}")
  fi
  local expected
  expected=$(printf '%s\n' "${programs[@]}" | LC_ALL=C sort)

  window_tool="$windows/tests/win32/win32_window_tool.exe"

  # The portable copy.
  mkdir -p "$package_work/portable"
  (cd "$package_work/portable" && unzip -q "$zip")
  local portable=$package_work/portable/Glazolad listed
  listed=$(files_in "$portable")
  package_check "в zip папка Glazolad с программами" $([ "$listed" = "$expected" ]; echo $?) \
    "$(tr '\n' ' ' <<<"$listed")"
  wine_said "$portable/glazolad-cli.exe" --version
  package_check "glazolad-cli.exe из распакованной папки" \
    $([ "$said_status" = 0 ] && [ "$said" = "glazolad-cli $version" ]; echo $?) "$said"
  if [ "$with_program" = yes ]; then
    run_program_once "$portable" "из распакованной папки"
  fi

  # Where a per-user install goes.
  local local_app_data app_data folder folder_w shortcut
  local_app_data=$(wine_variable LOCALAPPDATA)
  app_data=$(wine_variable APPDATA)
  folder_w="$local_app_data\\Programs\\Glazolad"
  folder=$(winepath -u "$folder_w")
  shortcut="$(winepath -u "$app_data")/Microsoft/Windows/Start Menu/Programs/Глазолад.lnk"
  uninstall_key='Software\Microsoft\Windows\CurrentVersion\Uninstall\Glazolad'
  local run_key='Software\Microsoft\Windows\CurrentVersion\Run' run_value='Глазолад v.1.0'
  local tool="$windows/tests/win32/win32_bench_tool.exe"

  # The silent install.
  "$wine" "$setup" /S && status=0 || status=$?
  listed=$(files_in "$folder")
  package_check "тихая установка в %LOCALAPPDATA%\\Programs\\Glazolad" \
    $([ "$status" = 0 ] && [ "$listed" = "$(printf '%s\n' "${programs[@]}" uninstall.exe | LC_ALL=C sort)" ]; echo $?) \
    "статус $status; $(tr '\n' ' ' <<<"$listed")"
  if [ "$with_program" = yes ]; then
    package_check "ярлык в меню «Пуск» на glazolad.exe" \
      $([ -f "$shortcut" ] && strings -el "$shortcut" | grep -qiF "$folder_w\\glazolad.exe"; echo $?) "$shortcut"
  fi
  local values
  values=$(key_values "$uninstall_key")
  package_check "запись в списке установленных программ" \
    $(grep -qxF "\"DisplayName\"=\"Глазолад\"" <<<"$values" &&
      grep -qxF "\"DisplayVersion\"=\"$version\"" <<<"$values" &&
      grep -qxF "\"InstallLocation\"=\"${folder_w//\\/\\\\}\"" <<<"$values" &&
      grep -qxF "\"UninstallString\"=\"\\\"${folder_w//\\/\\\\}\\\\uninstall.exe\\\"\"" <<<"$values"
      echo $?) "$(grep -E '^"(DisplayName|InstallLocation)"' <<<"$values" | tr '\n' ' ')"
  wine_said "$folder/glazolad-cli.exe" --version
  package_check "glazolad-cli.exe из папки установки" \
    $([ "$said_status" = 0 ] && [ "$said" = "glazolad-cli $version" ]; echo $?) "$said"

  # What the program leaves beside itself: its settings, and the autostart
  # value, written by the program's own service, starting this copy.
  if [ "$with_program" = yes ]; then
    run_program_once "$folder" "из папки установки"
  else
    printf '[Main_form]\r\nMain_form_Check_enabled=0\r\n' >"$folder/Settings.ini"
  fi
  "$wine" "$tool" autostart enable "$folder_w\\glazolad.exe" >/dev/null 2>&1 || true
  package_check "значение Run записано" $(value_exists "$run_key" "$run_value"; echo $?)

  # A copy running from the folder (its guardian, showing its message box):
  # neither the installer nor the uninstaller changes anything.
  "$wine" "$folder/glazolad-guardian.exe" >/dev/null 2>&1 &
  local running=$! i
  # Until the copy is up, the installer just installs again.
  for i in $(seq 1 50); do
    "$wine" "$setup" /S && status=0 || status=$?
    [ "$status" = 0 ] || break
    sleep 0.1
  done
  "$wine" "$folder/uninstall.exe" /S || true
  sleep 1
  listed=$(files_in "$folder")
  package_check "пока программа запущена, установщик и удаление ничего не трогают" \
    $([ "$status" != 0 ] && [ "$listed" = "$(printf '%s\n' "${programs[@]}" Settings.ini uninstall.exe | LC_ALL=C sort)" ] &&
      key_exists "$uninstall_key"; echo $?) "установщик: статус $status; $(tr '\n' ' ' <<<"$listed")"
  kill "$running" 2>/dev/null || true
  wait "$running" 2>/dev/null || true

  # The silent uninstall: the user's settings stay, nothing else does.
  "$wine" "$folder/uninstall.exe" /S || true
  wait_for_uninstall && status=0 || status=$?
  listed=$(files_in "$folder")
  package_check "тихое удаление: остался только Settings.ini" \
    $([ "$status" = 0 ] && [ "$listed" = Settings.ini ]; echo $?) "$(tr '\n' ' ' <<<"$listed")"
  package_check "тихое удаление: ни ярлыка, ни записи, ни значения Run" \
    $([ ! -e "$shortcut" ] && ! key_exists "$uninstall_key" && ! value_exists "$run_key" "$run_value"; echo $?)

  # Again, the settings asked to go too; the autostart value of another copy stays.
  "$wine" "$tool" autostart enable 'D:\Другая копия\glazolad.exe' >/dev/null 2>&1 || true
  "$wine" "$setup" /S && status=0 || status=$?
  "$wine" "$folder/uninstall.exe" /S /DELETESETTINGS || true
  wait_for_uninstall || true
  package_check "удаление с /DELETESETTINGS: папки больше нет" \
    $([ "$status" = 0 ] && [ ! -e "$folder" ]; echo $?) "$(files_in "$folder" | tr '\n' ' ')"
  package_check "значение Run другой копии осталось" $(value_exists "$run_key" "$run_value"; echo $?)
  "$wine" reg delete "HKEY_CURRENT_USER\\$run_key" /v "$run_value" /f >/dev/null 2>&1 || true

  [ "$packages_failures" -eq 0 ]
}
