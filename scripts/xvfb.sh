# Sourced by the scripts that need a virtual X display.
# start_xvfb: starts Xvfb -noreset on a free display number, exports DISPLAY
# and XVFB_PID. -noreset keeps the server (and its gamma ramps) alive when
# the last client leaves.
start_xvfb() {
  # The server takes the first free number itself and writes it down once
  # it listens: two scripts starting at once cannot end up on one display.
  local number_file n=
  number_file=$(mktemp)
  Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1280x1024x24 3>"$number_file" >/dev/null 2>&1 &
  XVFB_PID=$!
  local i
  for i in $(seq 1 100); do
    if [ "$(wc -l <"$number_file")" -ge 1 ]; then
      n=$(head -n 1 "$number_file")
      break
    fi
    if ! kill -0 "$XVFB_PID" 2>/dev/null; then
      break
    fi
    sleep 0.1
  done
  rm -f "$number_file"
  if [ -n "$n" ] && xdpyinfo -display ":$n" >/dev/null 2>&1; then
    export DISPLAY=":$n"
    return 0
  fi
  echo "Не удалось запустить Xvfb${n:+ на :$n}" >&2
  stop_xvfb
  return 1
}

stop_xvfb() {
  if [ -n "${XVFB_PID:-}" ]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=
  fi
}
