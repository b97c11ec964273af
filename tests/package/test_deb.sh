#!/usr/bin/env bash
# The Debian package on this machine: builds it with scripts/package.sh,
# checks it with lintian and appstreamcli, installs it with apt, runs
# glazolad-cli and glazolad from /usr/bin, removes it with --purge and checks
# that nothing of it is left.
#
# It changes the system, so it runs only as root with apt and dpkg at hand;
# otherwise it is skipped (exit 77). A glazolad package installed before is
# replaced and then removed. It needs an X display: $DISPLAY (the test
# command's Xvfb), or a virtual display of its own when none is set.
#
# The program runs as the unprivileged user "nobody" with a temporary home,
# as a desktop user would: root may write into /usr/bin, so as root the
# program would keep its settings there.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
MAIN="Глазолад v.1.2 FINAL, 2016 г."
# How long to wait for something the program does, s: a bound, not a pause.
PATIENCE=20

skip() {
  echo "ПРОПУСК: $*"
  exit 77
}
fail() {
  echo "ОШИБКА: $*" >&2
  exit 1
}

[ "$(id -u)" -eq 0 ] || skip "пакет ставится в систему: нужны права root"
for tool in apt-get dpkg dpkg-query dpkg-deb; do
  command -v "$tool" >/dev/null || skip "нет $tool: это не система Debian"
done
for tool in xdotool setpriv; do
  command -v "$tool" >/dev/null || fail "нет $tool (scripts/deps.sh test)"
done

work=$(mktemp -d /tmp/glazolad-package.XXXXXX)
chmod 755 "$work"
program_pid=
installed_by_us=0
cleanup() {
  if [ -n "$program_pid" ] && kill -0 "$program_pid" 2>/dev/null; then
    kill -KILL "$program_pid" 2>/dev/null || true
  fi
  if [ "$installed_by_us" = 1 ] && dpkg-query -W -f='${Status}' glazolad 2>/dev/null |
    grep -q 'install ok installed'; then
    apt-get remove --purge -y -qq -o DPkg::Lock::Timeout=600 glazolad >/dev/null 2>&1 || true
  fi
  if [ -n "${XVFB_PID:-}" ]; then
    stop_xvfb
  fi
  rm -rf "$work"
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ]; then
  . "$root/scripts/xvfb.sh"
  start_xvfb
fi

# Polls a command until it succeeds, for at most PATIENCE seconds.
wait_until() {
  local what=$1
  shift
  local deadline=$((SECONDS + PATIENCE))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "не дождались: $what"
    sleep 0.05
  done
}

# ---- The package ----

echo "== Сборка пакета"
deb=$("$root/scripts/package.sh" ${GLAZOLAD_PACKAGE_BUILD:+"$GLAZOLAD_PACKAGE_BUILD"} | tail -n 1)
[ -f "$deb" ] || fail "scripts/package.sh не назвал файл .deb (получено: «$deb»)"
echo "$deb"

[ "$(dpkg-deb -f "$deb" Package)" = glazolad ] || fail "имя пакета не glazolad"
version=$(sed -n 's/^project(glazolad VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "версия пакета не $version"
[ "$(dpkg-deb -f "$deb" Section)" = utils ] || fail "раздел пакета не utils"
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "в пакете нет поля Maintainer"
depends=$(dpkg-deb -f "$deb" Depends)
# dpkg-shlibdeps found the libraries the programs are linked with.
for library in libqt6widgets6 libxcb-randr0 libc6; do
  grep -q "$library" <<<"$depends" || fail "Depends без $library: $depends"
done

app_id=$(sed -n 's/^GLAZOLAD_APP_ID:[A-Z]*=//p' "$(dirname "$deb")/CMakeCache.txt")
[ -n "$app_id" ] || fail "в CMakeCache.txt нет GLAZOLAD_APP_ID"
expected=(
  /usr/bin/glazolad
  /usr/bin/glazolad-cli
  /usr/libexec/glazolad/glazolad-guardian
  "/usr/share/applications/$app_id.desktop"
  "/usr/share/metainfo/$app_id.metainfo.xml"
  /usr/share/icons/hicolor/scalable/apps/glazolad.svg
  /usr/share/man/man1/glazolad.1.gz
  /usr/share/man/man1/glazolad-cli.1.gz
  /usr/share/doc/glazolad/README.md
  /usr/share/doc/glazolad/copyright
  /usr/share/doc/glazolad/changelog.gz
)
for size in 16 22 24 32 48 64 128 256; do
  expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/glazolad.png")
done

# What a Debian user's tools say of it: no error and no warning of lintian
# (its notes are listed), and AppStream metadata a software centre takes.
echo "== lintian"
command -v lintian >/dev/null || fail "нет lintian (scripts/deps.sh test)"
# It fails on an error or a warning, and so does a lintian that could not check.
if ! lintian -EvIL +pedantic --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1; then
  cat "$work/lintian.log" >&2
  fail "lintian нашёл ошибки или предупреждения"
fi
grep -E '^[EWIPXO]: ' "$work/lintian.log" || true

# Without the recommended packages: the test leaves the system as it found it
# but for what the package itself needs.
echo "== Установка"
installed_by_us=1
(cd "$(dirname "$deb")" &&
  apt-get install -y -qq --no-install-recommends -o DPkg::Lock::Timeout=600 \
    "./$(basename "$deb")" >"$work/apt-install.log" 2>&1) ||
  {
    cat "$work/apt-install.log" >&2
    fail "apt-get install не поставил пакет"
  }
dpkg-query -W -f='${Status}' glazolad | grep -q 'install ok installed' ||
  fail "после apt-get install пакет не установлен"

dpkg -L glazolad >"$work/files"
for path in "${expected[@]}"; do
  grep -qxF "$path" "$work/files" || fail "в пакете нет $path"
  [ -f "$path" ] || fail "не установлен $path"
done
for program in glazolad glazolad-cli; do
  [ -x "/usr/bin/$program" ] || fail "/usr/bin/$program не исполняемый"
done
for size in 16 22 24 32 48 64 128 256; do
  png=/usr/share/icons/hicolor/${size}x${size}/apps/glazolad.png
  # The PNG header and its width and height (big-endian, bytes 16..23).
  header=$(od -An -tx1 -N24 "$png" | tr -d ' \n')
  [ "${header:0:16}" = 89504e470d0a1a0a ] || fail "$png не PNG"
  [ "${header:32:16}" = "$(printf '%08x%08x' "$size" "$size")" ] || fail "$png не ${size}x${size}"
done
zcat /usr/share/man/man1/glazolad-cli.1.gz | grep -q '^\.TH GLAZOLAD-CLI 1' ||
  fail "страница man glazolad-cli не читается"
zcat /usr/share/man/man1/glazolad.1.gz | grep -q '^\.TH GLAZOLAD 1' ||
  fail "страница man glazolad не читается"
command -v desktop-file-validate >/dev/null || fail "нет desktop-file-validate (scripts/deps.sh test)"
desktop-file-validate "/usr/share/applications/$app_id.desktop" ||
  fail "$app_id.desktop не проходит desktop-file-validate"
command -v appstreamcli >/dev/null || fail "нет appstreamcli (scripts/deps.sh test)"
appstreamcli validate --pedantic --no-net "/usr/share/metainfo/$app_id.metainfo.xml" ||
  fail "$app_id.metainfo.xml не проходит appstreamcli validate --pedantic"

# ---- glazolad-cli from /usr/bin ----

echo "== glazolad-cli"
help=$(cd / && PATH=/usr/bin:/bin glazolad-cli --help) || fail "glazolad-cli --help: код $?"
grep -q "Использование: glazolad-cli" <<<"$help" || fail "glazolad-cli --help: $help"
show=$(cd / && PATH=/usr/bin:/bin glazolad-cli show) || fail "glazolad-cli show: код $?"
grep -q "размер гаммы" <<<"$show" || fail "glazolad-cli show: $show"
echo "$show"

# ---- The program from /usr/bin, as a desktop user ----

echo "== glazolad"
user_id=$(id -u nobody)
group_id=$(id -g nobody)
home=$work/home
runtime=$work/runtime
mkdir -p "$home" "$runtime"
chown "$user_id:$group_id" "$home" "$runtime"
chmod 700 "$home" "$runtime"
# The first start ticks "Посещать сайт автора при выходе": BROWSER keeps
# the exit from opening a real browser.
cd "$home"
setpriv --reuid="$user_id" --regid="$group_id" --clear-groups \
  env -i HOME="$home" XDG_RUNTIME_DIR="$runtime" DISPLAY="$DISPLAY" PATH=/usr/bin:/bin \
  LANG=C.UTF-8 QT_QPA_PLATFORM=xcb BROWSER=/bin/true /usr/bin/glazolad >"$work/glazolad.log" 2>&1 &
program_pid=$!
cd /

main_window() {
  xdotool search --onlyvisible --pid "$program_pid" --name "^${MAIN}\$" >/dev/null 2>&1
}
wait_until "окно «$MAIN»" main_window
# The program starts its guardian from the libexec folder before its windows.
guardian_runs() { pgrep -u "$user_id" -x glazolad-guardi >/dev/null; }
guardian_runs || fail "при открытом окне не работает glazolad-guardian"
guardian_exe=$(readlink "/proc/$(pgrep -u "$user_id" -x glazolad-guardi | head -n 1)/exe")
[ "$guardian_exe" = /usr/libexec/glazolad/glazolad-guardian ] ||
  fail "работает не /usr/libexec/glazolad/glazolad-guardian, а $guardian_exe"

kill -TERM "$program_pid"
# Gone, or a zombie that only waits for the wait below.
ended() {
  [ ! -e "/proc/$program_pid" ] || [ "$(cut -d' ' -f3 "/proc/$program_pid/stat" 2>/dev/null)" = Z ]
}
wait_until "конец glazolad после SIGTERM" ended
code=0
wait "$program_pid" || code=$?
program_pid=
if [ "$code" -ne 0 ]; then
  cat "$work/glazolad.log" >&2
  fail "glazolad закончился с кодом $code после SIGTERM"
fi

settings=$home/.config/glazolad/Settings.ini
[ -s "$settings" ] || fail "нет настроек в $settings"
grep -q '^\[Main_form\]' "$settings" || fail "в $settings нет раздела [Main_form]"
[ "$(stat -c %u "$settings")" = "$user_id" ] || fail "$settings не принадлежит пользователю"
[ ! -e /usr/bin/Settings.ini ] || fail "программа записала /usr/bin/Settings.ini"
guardian_gone() { ! guardian_runs; }
wait_until "конец glazolad-guardian" guardian_gone
show=$(glazolad-cli show)
grep -q "нейтральная" <<<"$show" || fail "после выхода гамма не нейтральная: $show"

# ---- Removal ----

echo "== Удаление"
apt-get remove --purge -y -qq -o DPkg::Lock::Timeout=600 glazolad >"$work/apt-remove.log" 2>&1 ||
  {
    cat "$work/apt-remove.log" >&2
    fail "apt-get remove --purge не удалил пакет"
  }
installed_by_us=0
if dpkg-query -W -f='${Status}' glazolad 2>/dev/null | grep -q 'installed'; then
  fail "после удаления пакет всё ещё в dpkg: $(dpkg-query -W -f='${Status}' glazolad)"
fi

# Every file is gone; a folder may stay only when it is shared: another
# package owns it or it holds what others put there.
left=()
while IFS= read -r path; do
  [ "$path" = "/." ] && continue
  if [ -d "$path" ] && [ ! -L "$path" ]; then
    if dpkg -S "$path" >/dev/null 2>&1 || [ -n "$(ls -A "$path")" ]; then
      continue
    fi
    left+=("$path/")
  elif [ -e "$path" ] || [ -L "$path" ]; then
    left+=("$path")
  fi
done <"$work/files"
[ ${#left[@]} -eq 0 ] || fail "после удаления осталось: ${left[*]}"

echo "Пакет ставится, работает и удаляется без следа."
