#!/usr/bin/env bash
# The Debian package, checked and then used as its users use it: its contents against the install
# rules, its relations, lintian; installed with apt, the programs run, the desktop entry validated,
# a login shell's PATH, a page rendered by dvipng with a size Rastrum makes on demand; removed,
# purged. It changes the machine, so it runs as root on a machine without the package, and leaves
# the machine without it (and without any package apt installed for it).
# Usage: package_test.sh BUILD DEB_BUILD   (BUILD holds rastrum_*.deb, DEB_BUILD its build tree)
set -euo pipefail

build=$1 deb_build=$2
mktex_dir=/usr/share/rastrum/mktex
failures=0

say() { printf '%s\n' "$*"; }
fail() { say "FAILED: $*"; failures=$((failures + 1)); }
check() {  # check WHAT COMMAND...: runs COMMAND, reports WHAT
  local what=$1
  shift
  if "$@"; then say "ok: $what"; else fail "$what"; fi
}
stop() { say "FAILED: $*"; exit 1; }

shopt -s nullglob
debs=("$build"/rastrum_*_*.deb)
[ ${#debs[@]} -eq 1 ] || stop "expected one rastrum_VERSION_ARCH.deb in $build, found ${#debs[@]}"
deb=$(realpath "${debs[0]}")
version=$(dpkg-deb -f "$deb" Version)
[ "$(id -u)" -eq 0 ] || stop "the package test installs and purges the package: run it as root"
package_state() { dpkg-query -W -f='${db:Status-Status}' rastrum 2>/dev/null || echo not-installed; }
[ "$(package_state)" = not-installed ] || stop "the rastrum package is on this machine ($(package_state)); the test would replace it"

work=$(mktemp -d)
export DEBIAN_FRONTEND=noninteractive
apt_get() { apt-get -y -q -o DPkg::Lock::Timeout=600 "$@"; }
installed_packages() { dpkg-query -W -f='${db:Status-Status} ${Package}\n' | awk '$1 == "installed" { print $2 }' | sort; }
installed_packages >"$work/packages-before"
cleanup() {
  if [ "$(package_state)" != not-installed ]; then apt_get purge rastrum >/dev/null || true; fi
  local pulled_in  # what apt installed for the package; not what was installed by hand meanwhile
  pulled_in=$(installed_packages | comm -13 "$work/packages-before" - | comm -12 - <(apt-mark showauto | sort))
  if [ -n "$pulled_in" ]; then apt_get purge $pulled_in >/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# A login shell as a user gets it: nothing inherited but the test's own HOME, TeX trees and
# temporary folder, and a printing system that is not there.
home=$work/home texmf=$work/texmf
mkdir -p "$home" "$work/var" "$work/varfonts" "$work/tmp"
login_shell() {
  env -i HOME="$home" TERM=dumb TMPDIR="$work/tmp" CUPS_SERVER="$work/no-printing-system.sock" \
    TEXMFHOME="$texmf" TEXMFVAR="$work/var" VARTEXFONTS="$work/varfonts" bash -lc "$@"
}

# Contents: what the install rules put under /usr and /etc, the man pages and the changelog
# compressed as Debian keeps them.
DESTDIR=$work/staged cmake --install "$deb_build" >/dev/null
(cd "$work/staged" && find . ! -type d | sed 's|^\.||') |
  sed -E 's#^(/usr/share/man/.*|/usr/share/doc/rastrum/changelog)$#\1.gz#' | sort >"$work/rules"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print substr($6, 2) }' | sort >"$work/contents"
check "the package holds what the install rules install" diff -u "$work/rules" "$work/contents"
for file in /usr/bin/rastrum /usr/bin/rastrum-cli /usr/share/doc/rastrum/index.html /usr/share/doc/rastrum/copyright \
  /usr/share/doc/rastrum/changelog.gz /usr/share/applications/rastrum.desktop \
  /usr/share/icons/hicolor/scalable/apps/rastrum.svg /usr/share/man/man1/rastrum.1.gz \
  /usr/share/man/man1/rastrum-cli.1.gz $mktex_dir/mktexpk $mktex_dir/mktextfm /etc/profile.d/rastrum.sh; do
  check "the package holds $file" grep -qxF "$file" "$work/contents"
done
conffiles() { dpkg-deb --ctrl-tarfile "$deb" | tar -xOf - ./conffiles; }
check "the profile script is the one conffile" [ "$(conffiles)" = /etc/profile.d/rastrum.sh ]

# Relations: the libraries from dpkg-shlibdeps, the TeX programs by name.
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6core6 libqt6gui6 libqt6widgets6 libfreetype6 libfontconfig1 libharfbuzz0b texlive-binaries texlive-base; do
  check "Depends names $library" grep -qE "(^|, )$library( |,|$)" <<<"$depends"
done
check "Recommends names texlive-latex-base" grep -qw texlive-latex-base <<<"$(dpkg-deb -f "$deb" Recommends)"

check "lintian reports no error and no warning" lintian --fail-on error,warning "$deb"

# Installed with apt, as a user installs it.
check "apt-get installs the package" apt_get install "$deb"
[ "$(package_state)" = installed ] || stop "the package is not installed; the rest cannot run"
check "a login shell runs rastrum-cli --version" [ "$(login_shell 'rastrum-cli --version')" = "rastrum-cli $version" ]
check "rastrum --version" [ "$(login_shell 'rastrum --version')" = "rastrum $version" ]
validated=$(desktop-file-validate /usr/share/applications/rastrum.desktop 2>&1) || validated+=" (exit status $?)"
check "desktop-file-validate passes the installed entry$validated" [ -z "$validated" ]
entry_command=$(sed -n 's/^Exec=//p' /usr/share/applications/rastrum.desktop)
check "the desktop entry's command ($entry_command) shows the window" \
  [ "$(login_shell "xvfb-run -a $entry_command --quit-when-shown" 2>/dev/null)" = shown ]
for page in rastrum rastrum-cli; do
  check "man finds $page(1)" [ "$(man -w $page)" = /usr/share/man/man1/$page.1.gz ]
done
for program in mktexpk mktextfm; do
  check "a login shell finds Rastrum's $program first" [ "$(login_shell "command -v $program")" = "$mktex_dir/$program" ]
done
check "a login shell inside a login shell has the folder in PATH once" \
  [ "$(login_shell 'bash -lc "echo \$PATH"' | tr ':' '\n' | grep -cxF "$mktex_dir")" = 1 ]

# Fonts on demand: a font installed into a TEXMF tree of the test's own at 600 dpi, a page set in it
# at 13 pt and in cmr10; dvipng asks for sizes that are not there. Rastrum makes its own, TeX's own
# mktexpk makes cmr10 (dvipng without FreeType, so cmr10 is a PK font too).
check "rastrum-cli installs DejaVu Serif 10 pt into the tree" \
  login_shell 'rastrum-cli install "DejaVu Serif" --size 10 --name dvsr10 --texmf "$TEXMFHOME"'
mkdir -p "$work/page"
printf '%s\n' '\font\a=dvsr10 at 13pt \a Hello, Rastrum! MWQ@\par' '\font\c=cmr10 \c Computer Modern' '\bye' \
  >"$work/page/page.tex"
login_shell 'cd "$1" && tex -interaction=nonstopmode page.tex && dvipng --freetype0 -D 150 page.dvi' _ "$work/page" \
  >"$work/dvipng.log" 2>&1 || true
check "dvipng renders the page" [ -s "$work/page/page1.png" ]
complains_of_fonts() { grep -Ei 'dvipng warning|not found|unable|failed|not loadable|Missing character' "$work/dvipng.log"; }
check "dvipng and TeX miss no font" [ -z "$(complains_of_fonts)" ]
mapfile -t made < <(find "$texmf/fonts/pk" -name dvsr10.pk ! -path '*/dpi600/*')
check "Rastrum made dvsr10 at the size dvipng asked for" [ ${#made[@]} -ge 1 ]
pk_reads() { local listing; listing=$(pktype "$1") && ! grep -q '^Bad' <<<"$listing"; }
for pk in "${made[@]}"; do check "pktype reads ${pk#"$texmf"/}" pk_reads "$pk"; done
mapfile -t cmr10 < <(find "$work" -name 'cmr10.*pk' -o -name cmr10.pk)
outside_the_tree() { [ $# -eq 1 ] && [ "${1#"$texmf"/}" = "$1" ]; }
check "TeX's own mktexpk made cmr10, outside Rastrum's tree" outside_the_tree "${cmr10[@]}"
user_files() { (cd "$work" && find home texmf -type f | sort); }
user_files >"$work/user-files-before"
if [ $failures -gt 0 ]; then cat "$work/dvipng.log"; fi

# Removed: the conffile stays, as Debian's policy has it, and does nothing.
check "apt-get removes the package" apt_get remove rastrum
check "the conffile stays after remove" [ -f /etc/profile.d/rastrum.sh ]
check "a login shell no longer has the folder in PATH" [ -z "$(login_shell 'echo ":$PATH:"' | grep -F ":$mktex_dir:")" ]
check "a login shell finds TeX's own mktexpk" [ "$(login_shell 'command -v mktexpk')" = /usr/bin/mktexpk ]

# Purged: no file of the package remains; the user's files stay.
check "apt-get purges the package" apt_get purge rastrum
for file in $(cat "$work/contents") /usr/share/rastrum /usr/share/doc/rastrum; do
  check "$file is gone" [ ! -e "$file" ]
done
user_files >"$work/user-files-after"
check "the user's files stay (HOME and the TEXMF tree)" diff "$work/user-files-before" "$work/user-files-after"

if [ $failures -gt 0 ]; then
  say "$failures check(s) of the package failed"
  exit 1
fi
say "the package passed every check"
