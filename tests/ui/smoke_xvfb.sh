#!/bin/sh
# The real program under a real X server: its window appears with its caption, and Exit in the
# File menu, chosen from the keyboard, ends the program. Exit status 77: skipped.
set -eu
program=$1
for tool in xvfb-run xdotool; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" CUPS_SERVER="$work/no-printing-system.sock"
unset QT_QPA_PLATFORM

xvfb-run -a -s "-screen 0 1024x768x24" sh -c '
  "$1" &
  pid=$!
  window=$(timeout 30 xdotool search --sync --onlyvisible --name "^Convert TrueType into TeX fonts$" | head -n 1)
  if [ -z "$window" ]; then
    echo "no window captioned \"Convert TrueType into TeX fonts\""
    kill "$pid"; exit 1
  fi
  echo "window $window: $(xdotool getwindowname "$window")"
  xdotool windowfocus --sync "$window"
  sleep 0.3
  xdotool key alt+e
  sleep 0.5
  xdotool key Return
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    echo "Exit did not end the program"
    kill "$pid"; exit 1
  fi
  wait "$pid"
' smoke "$program"
