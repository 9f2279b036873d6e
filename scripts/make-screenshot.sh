#!/usr/bin/env bash
# Makes doc/manual/main-window.png, the main window with DejaVu Serif 10 pt chosen, and
# doc/manual/printed-page.png, the glyph table Print glyphs makes of that face (a PDF page at the
# built-in 600 dpi device, shown at 60 dpi). Drawn on Qt's offscreen platform, so no display is
# needed. Run from anywhere; builds what it needs first.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD:-$root/build}"
[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build"
cmake --build "$build" -j "${JOBS:-4}" --target rastrum_screenshot
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
QT_QPA_PLATFORM=offscreen CUPS_SERVER="$work/no-printing-system.sock" \
  "$build/tests/rastrum_screenshot" "$root/doc/manual/main-window.png" "$work/printed-page.pdf"
pdftoppm -png -r 60 -singlefile "$work/printed-page.pdf" "$work/printed-page"
cp "$work/printed-page.png" "$root/doc/manual/printed-page.png"
echo "wrote $root/doc/manual/main-window.png and $root/doc/manual/printed-page.png"
