#!/bin/sh
# The real program under a real X server, driven from the keyboard as a person would: its window
# appears with its caption; Font (DejaVu Serif typed into the chooser); File > Output folder (a
# folder typed into the folder chooser); Convert (Ctrl+R), whose code table warning is closed;
# the GF and PL files arrive in the chosen folder; View > Large table (Ctrl+3) makes the window as
# much larger as the table grows (272 x 240 pixels at 96 dpi), and Small table (Ctrl+1) gives the
# layout's size back; Exit (Ctrl+Q) ends the program. Then the same program with its conversion
# held at the first glyph ($2): Convert, Escape once it is held, and Exit; the earlier GF and PL
# files are as they were, and no other file is there. Then, with a CUPS server of the test's own
# holding a printer ($3), Print glyphs (Ctrl+P) with "Print to File (PDF)" picked in Qt's print
# dialog: the PDF file goes into the output folder, not into the home folder.
# Exit status 77: skipped.
set -eu
program=$1
held=$2
cups=$3
steps="$(cd "$(dirname "$0")" && pwd)/smoke_steps.sh"
# Each tool with the Debian package that holds it; xvfb-run needs xauth.
for tool in xvfb-run:xvfb xauth:xauth xdotool:xdotool; do
  command -v "${tool%%:*}" >/dev/null || { echo "skipped: ${tool%%:*} is not installed (Debian: ${tool#*:})"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/out" "$work/start"
export XDG_CONFIG_HOME="$work/config" CUPS_SERVER="$work/no-printing-system.sock"
unset QT_QPA_PLATFORM

xvfb-run -a -s "-screen 0 1024x768x24" sh -c '
  out=$2
  cd "$3"
  "$1" &
  pid=$!
  . "$4"
  focus "^Convert TrueType into TeX fonts$"
  echo "window: $(xdotool getwindowname "$window")"
  xdotool key alt+f
  focus "^Font$"
  xdotool type --delay 20 "DejaVu Serif"
  xdotool key Return
  focus "^Convert TrueType into TeX fonts$"
  xdotool key alt+e
  sleep 0.5
  xdotool key o
  focus "^Output folder$"
  xdotool key ctrl+a
  xdotool type --delay 20 "$out"
  xdotool key Return
  sleep 1
  if xdotool search --onlyvisible --name "^Output folder$" 2>/dev/null | grep -q .; then xdotool key Return; sleep 1; fi
  focus "^Convert TrueType into TeX fonts$"
  xdotool key ctrl+r
  focus "^Rastrum: Warning$"
  xdotool key Return
  for _ in $(seq 1 100); do
    [ -f "$out/DejaVu S.pl" ] && break
    sleep 0.1
  done
  [ -f "$out/DejaVu S.gf" ] && [ -f "$out/DejaVu S.pl" ] || fail "no GF and PL files in the chosen folder: $(ls "$out")"
  [ -z "$(ls .)" ] || fail "files in the current folder: $(ls .)"
  echo "converted into the chosen folder: $(ls "$out" | tr "\n" " ")"
  focus "^Convert TrueType into TeX fonts$"
  size() { xdotool getwindowgeometry --shell "$window" | sed -n "s/^\(WIDTH\|HEIGHT\)=//p" | tr "\n" " "; }
  small=$(size)
  xdotool key ctrl+3
  sleep 1
  large=$(size)
  set -- $small $large
  [ $(($3 - $1)) -eq 272 ] && [ $(($4 - $2)) -eq 240 ] || fail "the large table made the window $large from $small"
  echo "large table: the window grew from $small to $large"
  xdotool key ctrl+1
  sleep 1
  [ "$(size)" = "$small" ] || fail "the small table left the window at $(size), not $small"
  exit_program "Exit did not end the program"
' smoke "$program" "$work/out" "$work/start" "$steps"

mkdir -p "$work/held-out" "$work/held-config/rastrum"
printf "old gf" > "$work/held-out/DejaVu S.gf"
printf "old pl" > "$work/held-out/DejaVu S.pl"
printf "[Window]\nOutputFolder=%s\nFace=DejaVu Serif\nStyle=Book\nSize=10\nWarnWithoutCodeTable=0\n" "$work/held-out" \
  > "$work/held-config/rastrum/rastrum.ini"
export XDG_CONFIG_HOME="$work/held-config" RASTRUM_SMOKE_HELD="$work/held-mark"
xvfb-run -a -s "-screen 0 1024x768x24" sh -c '
  out=$2
  cd "$3"
  "$1" &
  pid=$!
  . "$4"
  focus "^Convert TrueType into TeX fonts$"
  xdotool key ctrl+r
  for _ in $(seq 1 150); do
    [ -f "$RASTRUM_SMOKE_HELD" ] && break
    sleep 0.1
  done
  [ -f "$RASTRUM_SMOKE_HELD" ] || fail "the conversion was not held at its first glyph"
  xdotool key Escape
  exit_program "the stopped conversion did not let Exit end the program"
  [ "$(cat "$out/DejaVu S.gf")" = "old gf" ] && [ "$(cat "$out/DejaVu S.pl")" = "old pl" ] ||
    fail "the stopped conversion changed the earlier files"
  [ "$(ls -A "$out" | tr "\n" "|")" = "DejaVu S.gf|DejaVu S.pl|" ] || fail "files left: $(ls -A "$out")"
  echo "stopped with Escape at the first glyph: the earlier files are as they were"
' held "$held" "$work/held-out" "$work/start" "$steps"

mkdir -p "$work/print-out" "$work/print-config/rastrum" "$work/home" "$work/pages"
printf "[Window]\nOutputFolder=%s\nFace=DejaVu Serif\nStyle=Book\nSize=10\n" "$work/print-out" \
  > "$work/print-config/rastrum/rastrum.ini"
"$cups" "$work/pages" "$work/cups-done" > "$work/cups-socket" 2> "$work/cups-errors" &
cups_pid=$!
trap 'touch "$work/cups-done"; wait "$cups_pid" 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 1 300); do
  [ -s "$work/cups-socket" ] && break
  kill -0 "$cups_pid" 2>/dev/null || break
  sleep 0.1
done
if [ ! -s "$work/cups-socket" ]; then
  status=0
  wait "$cups_pid" || status=$?
  [ "$status" -eq 77 ] && { echo "skipped: no CUPS server of the test's own: $(cat "$work/cups-errors")"; exit 77; }
  echo "the test's CUPS server did not start: $(cat "$work/cups-errors")"
  exit 1
fi
export XDG_CONFIG_HOME="$work/print-config" CUPS_SERVER="$(cat "$work/cups-socket")" HOME="$work/home"
unset RASTRUM_SMOKE_HELD
xvfb-run -a -s "-screen 0 1024x768x24" sh -c '
  out=$2
  cd "$3"
  "$1" &
  pid=$!
  . "$4"
  focus "^Convert TrueType into TeX fonts$"
  xdotool key ctrl+p
  focus "^Print glyphs$"
  xdotool key alt+n End
  sleep 0.5
  xdotool key Return
  pdf="$out/Glyph table of DejaVu Serif.pdf"
  for _ in $(seq 1 150); do
    [ -f "$pdf" ] && break
    sleep 0.1
  done
  [ -f "$pdf" ] || fail "no PDF file in the output folder: $(ls -A "$out"); in the home folder: $(ls -A "$HOME")"
  [ -z "$(ls -A "$HOME" | grep -i pdf)" ] || fail "a PDF file in the home folder: $(ls -A "$HOME")"
  echo "printed to PDF with a printer set up: $(basename "$pdf") in the output folder"
  focus "^Convert TrueType into TeX fonts$"
  exit_program "Exit did not end the program"
' print "$program" "$work/print-out" "$work/start" "$steps"
