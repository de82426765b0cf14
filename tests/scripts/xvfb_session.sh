# Shell functions for checks and measurements of the window under a private X server. Source it
# with $work set to a scratch directory; call start_xvfb, then run the program; the EXIT trap
# ends the program ($program_pid) and the server and removes $work.

xvfb_pid=""
program_pid=""

end_session() {
  if [ -n "$program_pid" ] && running "$program_pid"; then kill "$program_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ] && running "$xvfb_pid"; then kill "$xvfb_pid" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  rm -rf "$work"
}

# Whether a process of ours still runs (an ended child stays a zombie until it is waited for).
running() {
  local state
  state=$(ps -o stat= -p "$1" 2>/dev/null) || return 1
  [[ $state != Z* ]]
}

# Runs "$@" every tenth of a second until it succeeds; fails after $1 seconds.
retry() {
  local seconds=$1
  shift
  local tries=$((seconds * 10))
  until "$@"; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.1
  done
}

# Starts Xvfb with a screen of $1 (WxHxDEPTH) on a display number it picks itself (it writes
# the number to the descriptor once it accepts clients) and points DISPLAY at it. The server
# keeps running between clients: a server that resets when its last client leaves drops a
# client that connects during the reset (SDL's first look at the display is such a moment).
start_xvfb() {
  trap end_session EXIT
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  if ! retry 20 test -s "$work/display"; then
    echo "Xvfb did not start: $(cat "$work/xvfb.log")"
    return 1
  fi
  export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
  unset WAYLAND_DISPLAY SDL_VIDEODRIVER
}

# Sets $wid to the program's window once it is on the screen; says so and fails at once when
# the program ended, with how it ended (a signal leaves nothing on standard error).
window_shown() {
  if ! running "$program_pid"; then
    local status=0
    wait "$program_pid" || status=$?
    if [ "$status" -gt 128 ]; then
      echo "the program ended before its window was shown, killed by signal $((status - 128))"
    else
      echo "the program ended before its window was shown, with exit code $status"
    fi
    [ -s "$work/stderr" ] && cat "$work/stderr"
    exit 1
  fi
  wid=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
  [ -n "$wid" ]
}
