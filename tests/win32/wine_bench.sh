# The Wine bench, sourced by scripts/test_windows.sh (which sets WINEPREFIX,
# WINELOADER and $wine, and keeps one wineserver -p for the run).
#   start_dummy_xorg WORK    Xorg with the dummy driver on a free display
#                            number, and in front of it the recorder of the
#                            VidMode ramps (vidmode_recorder.py) on another;
#                            exports DISPLAY (the recorder's), sets XORG_PID
#   stop_dummy_xorg
#   run_wine_bench LINUX_BUILD WINDOWS_BUILD WORK
# Each check prints "ok" or "ОШИБКА" with what it read back; the bench fails
# when any check did.

bench_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
XORG_PID=
RECORDER_PID=
RAMP_LOG=

# A display number from $1 on that no server holds: no lock file, and no
# socket, or one that nobody listens on any more (a server or a recorder
# that was killed leaves its socket behind; the next server there replaces it).
free_display() {
  python3 - "$1" <<'PY'
import os, socket, sys
for n in range(int(sys.argv[1]), 200):
    if os.path.exists(f"/tmp/.X{n}-lock"):
        continue
    path = f"/tmp/.X11-unix/X{n}"
    if os.path.exists(path):
        probe = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        try:
            probe.connect(path)
            continue
        except OSError:
            pass
        finally:
            probe.close()
    print(n)
    sys.exit(0)
sys.exit(1)
PY
}

start_dummy_xorg() {
  local work=$1 n m
  n=$(free_display 150)
  mkdir -p "$work/xorg.d"
  # -config must be a relative path for an unprivileged server: it is looked
  # for from the current folder. The empty -configdir keeps the machine's own
  # xorg.conf.d snippets out.
  (cd "$bench_dir" && exec Xorg ":$n" -config xorg-dummy.conf -configdir "$work/xorg.d" \
     -noreset -nolisten tcp -keeptty -novtswitch -sharevts -logfile "$work/xorg.log" \
     >"$work/xorg.out" 2>&1) &
  XORG_PID=$!
  local i
  for i in $(seq 1 100); do
    if [ -e "/tmp/.X11-unix/X$n" ] && xdpyinfo -display ":$n" >/dev/null 2>&1; then
      m=$(free_display $((n + 1)))
      RAMP_LOG=$work/vidmode-ramps.log
      python3 "$bench_dir/vidmode_recorder.py" "$n" "$m" "$RAMP_LOG" >"$work/recorder.out" 2>&1 &
      RECORDER_PID=$!
      if wait_for_line "$work/recorder.out" ready; then
        export DISPLAY=":$m"
        return 0
      fi
      echo "Запись гамм VidMode не запустилась:" >&2
      cat "$work/recorder.out" >&2
      return 1
    fi
    kill -0 "$XORG_PID" 2>/dev/null || break
    sleep 0.1
  done
  echo "Не удалось запустить Xorg с драйвером dummy на :$n:" >&2
  tail -20 "$work/xorg.out" >&2 || true
  return 1
}

stop_dummy_xorg() {
  if [ -n "${RECORDER_PID:-}" ]; then
    kill "$RECORDER_PID" 2>/dev/null || true
    wait "$RECORDER_PID" 2>/dev/null || true
    RECORDER_PID=
  fi
  if [ -n "${XORG_PID:-}" ]; then
    kill "$XORG_PID" 2>/dev/null || true
    wait "$XORG_PID" 2>/dev/null || true
    XORG_PID=
  fi
}

bench_failures=0
check() { # check WHAT STATUS DETAIL: STATUS 0 is a pass
  if [ "$2" -eq 0 ]; then
    echo "   ok      $1${3:+ ($3)}"
  else
    echo "   ОШИБКА  $1${3:+: $3}"
    bench_failures=$((bench_failures + 1))
  fi
}

# Waits (up to 20 s: a program that brings Wine's desktop up takes seconds)
# until FILE holds the line LINE, with or without a carriage return.
wait_for_line() {
  local i
  for i in $(seq 1 400); do
    tr -d '\r' 2>/dev/null <"$1" | grep -qx "$2" && return 0
    sleep 0.05
  done
  return 1
}

# The words of a ramp line "SIZE w…", one per line.
ramp_words() { tr ' ' '\n' | tail -n +2; }
# The last ramp a program loaded through Wine, as Wine sent it to the server.
last_loaded() { tail -1 "$RAMP_LOG" | ramp_words; }
# The context switches of every thread of process $1 so far.
switches_of() {
  cat /proc/"$1"/task/*/status 2>/dev/null |
    awk '/^(non)?voluntary_ctxt_switches:/ { n += $2 } END { print n + 0 }'
}
# "$1 words, $2 differ" for two word files.
ramp_difference() {
  echo "$(wc -l <"$2") слов, $(diff "$1" "$2" | grep -c '^>' || true) различий"
}

run_wine_bench() {
  local linux=$1 windows=$2 work=$3
  local cli="$windows/glazolad-cli.exe" tool="$windows/tests/win32/win32_bench_tool.exe"
  local guardian="$windows/glazolad-guardian.exe" readback="$work/ramp_readback" status i
  echo "== Стенд Wine на $DISPLAY"
  g++ -O1 -o "$readback" "$bench_dir/ramp_readback.cpp" $(pkg-config --cflags --libs x11 xrandr xxf86vm)
  # Wine's desktop stays up while one of its windows lives; without this
  # each program would bring it up anew, seconds each.
  "$wine" "$tool" stay >"$work/stay.out" 2>&1 &
  local stay=$!
  wait_for_line "$work/stay.out" ready || true
  local size
  size=$("$readback" vidmode | cut -d' ' -f1)
  check "VidMode даёт таблицу гаммы" $([ "$size" = 256 ]; echo $?) "размер $size"

  # glazolad-cli.exe against the Linux glazolad-cli on the same server: the
  # words Wine sent for the ramp against the RandR ramp the Linux build
  # loaded, all 768. The server itself keeps 8 bits of each VidMode word,
  # so what it reads back is checked against those words' top bytes.
  local pair
  for pair in "set 50 100" "set 0 300" "reset"; do
    "$readback" identity
    "$linux/glazolad-cli" $pair
    "$readback" randr | ramp_words >"$work/linux.ramp"
    : >"$RAMP_LOG"
    "$wine" "$cli" $pair && status=0 || status=$?
    last_loaded >"$work/windows.ramp"
    "$readback" vidmode | ramp_words >"$work/server.ramp"
    check "glazolad-cli.exe $pair = glazolad-cli $pair, все 768 слов" \
      $([ "$status" = 0 ] && [ "$(wc -l <"$work/windows.ramp")" = 768 ] &&
        cmp -s "$work/linux.ramp" "$work/windows.ramp"; echo $?) \
      "$(ramp_difference "$work/linux.ramp" "$work/windows.ramp")"
    awk '{ print int($1 / 256) * 257 }' "$work/windows.ramp" >"$work/expected-server.ramp"
    check "сервер принял гамму $pair (старшие байты)" \
      $(cmp -s "$work/expected-server.ramp" "$work/server.ramp"; echo $?) \
      "$(ramp_difference "$work/expected-server.ramp" "$work/server.ramp")"
  done
  cp "$work/windows.ramp" "$work/neutral.words"
  cp "$work/server.ramp" "$work/neutral.ramp"
  "$wine" "$cli" set 50 100 >/dev/null
  local shown
  shown=$("$wine" "$cli" show | tr -d '\r')
  check "glazolad-cli.exe show перечисляет дисплеи" \
    $(grep -q '^\\\\\.\\DISPLAY1: размер гаммы 256, ' <<<"$shown"; echo $?) "$shown"

  # The guardian: a program holding a ramp is killed with SIGKILL.
  # Started from a subshell, so that the shell reports no killed job.
  ("$wine" "$tool" hold 50 100 "$guardian" >"$work/hold.out" 2>&1 & echo $! >"$work/hold.pid"; wait) &
  local wrapper=$! host
  if wait_for_line "$work/hold.out" ready; then
    host=$(cat "$work/hold.pid")
    : >"$RAMP_LOG"
    local t0 t1 restored=1 ms
    t0=$(date +%s%N)
    kill -KILL "$host"
    for i in $(seq 1 400); do
      "$readback" vidmode | ramp_words >"$work/now.ramp"
      if cmp -s "$work/now.ramp" "$work/neutral.ramp"; then restored=0; break; fi
      sleep 0.002
    done
    t1=$(date +%s%N)
    ms=$(( (t1 - t0) / 1000000 ))
    check "страж вернул нейтральную гамму за 500 мс после SIGKILL" \
      $([ "$restored" = 0 ] && [ "$ms" -le 500 ]; echo $?) "$ms мс"
    last_loaded >"$work/guardian.ramp"
    check "страж загрузил именно нейтральную гамму" \
      $(cmp -s "$work/guardian.ramp" "$work/neutral.words"; echo $?) \
      "$(ramp_difference "$work/neutral.words" "$work/guardian.ramp")"
  else
    check "страж запущен" 1 "$(tr -d '\r' <"$work/hold.out")"
    kill -KILL "$(cat "$work/hold.pid")" 2>/dev/null || true
  fi
  wait "$wrapper" 2>/dev/null || true

  # After the unload step's last word the guardian leaves the ramp alone.
  : >"$RAMP_LOG"
  "$wine" "$tool" finish 50 100 "$guardian" >"$work/finish.out" 2>&1 && status=0 || status=$?
  "$readback" vidmode | ramp_words >"$work/before.ramp"
  sleep 0.5
  "$readback" vidmode | ramp_words >"$work/after.ramp"
  check "после finished() страж гамму не трогает" \
    $([ "$status" = 0 ] && [ "$(wc -l <"$RAMP_LOG")" = 1 ] && cmp -s "$work/before.ramp" "$work/after.ramp" &&
      ! cmp -s "$work/after.ramp" "$work/neutral.ramp"; echo $?) \
    "$(tr -d '\r' <"$work/finish.out"), загрузок гаммы: $(wc -l <"$RAMP_LOG")"

  # The Run value, read back through Wine's own reg.exe (its export is UTF-16).
  local run='HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Run' value
  read_run() {
    rm -f "$work/run.reg"
    "$wine" reg export "$run" "$(winepath -w "$work/run.reg")" /y >/dev/null 2>&1 || true
    iconv -f UTF-16 -t UTF-8 "$work/run.reg" 2>/dev/null | tr -d '\r' | grep '^"Глазолад v.1.0"=' || true
  }
  local written=0
  "$wine" "$tool" autostart enable 'C:\Program Files\Глазолад\glazolad.exe' >"$work/run.out" 2>&1 || written=$?
  value=$(read_run)
  check "значение Run после включения: путь в кавычках" \
    $([ "$written" = 0 ] && [ "$value" = '"Глазолад v.1.0"="\"C:\\Program Files\\Глазолад\\glazolad.exe\""' ]; echo $?) \
    "$value (статус $written$(tr -d '\r' <"$work/run.out" | head -c 300 | tr '\n' ' '))"
  written=0
  "$wine" "$tool" autostart disable >"$work/run.out" 2>&1 || written=$?
  value=$(read_run)
  check "значение Run после выключения: пустое" \
    $([ "$written" = 0 ] && [ "$value" = '"Глазолад v.1.0"=""' ]; echo $?) \
    "$value (статус $written$(tr -d '\r' <"$work/run.out" | head -c 300 | tr '\n' ' '))"

  # The bias against the C library's offset at the same moment (one of the
  # two zones is always in daylight time).
  local zone bias offset minutes
  for zone in Europe/Berlin Australia/Sydney; do
    bias=$(TZ=$zone "$wine" "$tool" bias | tr -d '\r')
    offset=$(TZ=$zone date +%z)
    minutes=$(( 10#${offset:1:2} * 60 + 10#${offset:3:2} ))
    [ "${offset:0:1}" = + ] && minutes=$(( -minutes ))
    check "смещение зоны при TZ=$zone" $([ "$bias" = "$minutes" ]; echo $?) "$bias, date +%z: $offset"
  done

  # A mode change, made through Windows (Wine tells its windows of a change
  # only then, not of one made with xrandr behind its back): the display
  # service loads the last ramp again. The server's ramp is put back to the
  # identity first, so only that reload can bring the pair back.
  "$wine" "$tool" watch 50 100 15000 >"$work/watch.out" 2>&1 &
  local watcher=$!
  if wait_for_line "$work/watch.out" ready; then
    "$readback" vidmode | ramp_words >"$work/pair.ramp"
    "$readback" identity
    "$wine" "$tool" mode 800 600 >/dev/null
    local mode
    mode=$(xrandr | grep -o 'current [0-9]* x [0-9]*' || true)
    wait "$watcher" && status=0 || status=$?
    "$readback" vidmode | ramp_words >"$work/now.ramp"
    check "гамма загружена снова после смены режима" \
      $([ "$status" = 0 ] && cmp -s "$work/now.ramp" "$work/pair.ramp"; echo $?) \
      "$(tr -d '\r' <"$work/watch.out" | tail -1), на сервере $mode"
    "$wine" "$tool" mode 1024 768 >/dev/null
  else
    check "служба дисплея ждёт смены режима" 1 "$(tr -d '\r' <"$work/watch.out")"
    kill "$watcher" 2>/dev/null || true
    wait "$watcher" 2>/dev/null || true
  fi
  "$wine" "$cli" reset >/dev/null

  # ESC + D through raw input, with a Wine window focused.
  "$wine" "$tool" keys 15000 >"$work/keys.out" 2>&1 &
  local keys=$!
  if wait_for_line "$work/keys.out" ready; then
    local window
    window=$(xdotool search --sync --name 'Глазолад: клавиши' | head -1)
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool keydown Escape keydown d keyup d keyup Escape
    wait "$keys" && status=0 || status=$?
    check "ESC + D в окне Wine" $([ "$status" = 0 ]; echo $?) "$(tr -d '\r' <"$work/keys.out" | tail -1)"
  else
    check "клавиатура слушает" 1 "$(tr -d '\r' <"$work/keys.out")"
    kill "$keys" 2>/dev/null || true
    wait "$keys" 2>/dev/null || true
  fi

  # The idle keyboard: the context switches of all the program's threads
  # over 2 s, counted by the kernel from outside, against the same program
  # with a 1 ms timer running (which shows that the count sees wake-ups).
  local idle_count timer_count what
  for what in idle timer; do
    "$wine" "$tool" idle 3000 $([ "$what" = timer ] && echo timer) >"$work/idle.out" 2>&1 &
    local idler=$!
    wait_for_line "$work/idle.out" ready || true
    sleep 0.3
    local before after
    before=$(switches_of "$idler")
    sleep 2
    after=$(switches_of "$idler")
    wait "$idler" || true
    if [ "$what" = idle ]; then idle_count=$((after - before)); else timer_count=$((after - before)); fi
  done
  check "простаивающая клавиатура не просыпается" \
    $([ "$idle_count" -le 4 ] && [ "$timer_count" -ge 50 ]; echo $?) \
    "за 2 с: $idle_count переключений; с таймером 1 мс: $timer_count"

  # The shell and a file: address that would run a batch file.
  printf '@echo off\r\necho opened > "%s"\r\n' "$(winepath -w "$work/opened.txt")" >"$work/mark.bat"
  local address
  address="file:///$(winepath -w "$work/mark.bat" | tr '\\' /)"
  "$wine" "$tool" shell "$address"
  sleep 1
  check "оболочка не открывает адрес file:" $([ ! -e "$work/opened.txt" ]; echo $?) "$address"
  "$wine" "$tool" shell-direct "$address" >/dev/null
  for i in $(seq 1 100); do [ -e "$work/opened.txt" ] && break; sleep 0.05; done
  check "тот же адрес, отданный ShellExecuteW напрямую, запускает файл" \
    $([ -e "$work/opened.txt" ]; echo $?)

  kill "$stay" 2>/dev/null || true
  wait "$stay" 2>/dev/null || true
  if [ "$bench_failures" -ne 0 ]; then
    echo "Стенд Wine: ошибок $bench_failures" >&2
    return 1
  fi
}
