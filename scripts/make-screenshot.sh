#!/usr/bin/env bash
# Makes doc/manual/main-window.png: the main window with DejaVu Serif 10 pt chosen, drawn on Qt's
# offscreen platform, so no display is needed. Run from anywhere; builds what it needs first.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD:-$root/build}"
[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build"
cmake --build "$build" -j "${JOBS:-4}" --target rastrum_screenshot
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
QT_QPA_PLATFORM=offscreen CUPS_SERVER="$work/no-printing-system.sock" \
  "$build/tests/rastrum_screenshot" "$root/doc/manual/main-window.png"
echo "wrote $root/doc/manual/main-window.png"
