# The smoke test's steps in the window, sourced by each of its X sessions, where $pid is the
# program under test.
fail() { echo "$1"; kill "$pid" 2>/dev/null; exit 1; }

# Waits for a window of the caption $1 and focuses it; $window is its id. A search or focus can
# meet a window that is being destroyed meanwhile (a dialog closing) and fail with BadWindow: it
# is tried again.
focus() {
  for _ in $(seq 1 150); do
    window=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
    if [ -n "$window" ] && timeout 5 xdotool windowfocus --sync "$window" 2>/dev/null; then
      sleep 0.5
      return 0
    fi
    sleep 0.2
  done
  fail "no window captioned \"$1\""
}

# Exit (Ctrl+Q) ends the program; $1 is what to say when it does not.
exit_program() {
  xdotool key ctrl+q
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "$1"
  wait "$pid"
}
