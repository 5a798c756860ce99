#!/usr/bin/env bash
# Builds the Debian package and checks it as a shop meets it: lintian, the desktop entry, the
# AppStream data, then the programs run from the unpacked package with a home folder of their
# own: --version, --help, the first start on a virtual screen (it makes the demo shop), a report
# of that new database to PDF, and tagjet printing the sample label to PDF.
set -euo pipefail
cd "$(dirname "$0")/.."
deb=$(./scripts/package.sh | tail -1)
echo "Csomag: $deb"
fail() { echo "HIBA: $*" >&2; exit 1; }

# Warnings accepted on purpose are listed in README ("Telepítés csomagból").
lintian --fail-on error --tag-display-limit 0 "$deb" || fail "lintian"

root=$(mktemp -d)
cleanup() {
  [ -n "${app:-}" ] && kill "$app" 2>/dev/null
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$root"
}
trap cleanup EXIT
dpkg-deb -x "$deb" "$root/pkg"
desktop-file-validate "$root"/pkg/usr/share/applications/*.desktop || fail "desktop-file-validate"
appstreamcli validate --no-net "$root"/pkg/usr/share/metainfo/*.metainfo.xml || fail "appstreamcli validate"

bin=$root/pkg/usr/bin
# The unpacked tree stands for the system's folders: nothing may be written into it.
find "$root/pkg" | sort >"$root/files.before"
export HOME=$root/home XDG_DATA_HOME=$root/home/.local/share XDG_CONFIG_HOME=$root/home/.config
mkdir -p "$HOME"
version=$(dpkg-deb -f "$deb" Version)
[ "$("$bin/QTX_Mirabox" --version)" = "QTX Mirabox $version" ] || fail "--version: $("$bin/QTX_Mirabox" --version)"
"$bin/QTX_Mirabox" --help | grep -q -- '--report' || fail "--help"

# First start: the chooser offers the test database; Enter takes it and the demo shop is made.
# A screen of its own: Xvfb picks a free display number, so runs side by side do not meet.
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$root/display" >/dev/null 2>&1 & xvfb=$!
for _ in $(seq 100); do [ -s "$root/display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -1 "$root/display")
[ "$DISPLAY" != ":" ] || fail "Xvfb did not start"
# On the virtual screen, not offscreen as the test suite runs it: the window is looked for there.
QT_QPA_PLATFORM=xcb "$bin/QTX_Mirabox" >"$root/gui.log" 2>&1 & app=$!
# The window whose title matches, waited for up to $2 seconds.
window() {
  for _ in $(seq "$2"); do
    xdotool search --name "$1" 2>/dev/null | head -1 | grep . && return 0
    sleep 1
  done
  return 1
}
chooser=$(window 'adatbázis választás' 90) || fail "no database chooser: $(cat "$root/gui.log")"
xdotool windowfocus --sync "$chooser" key Return
window '^QTX Mirabox: \[' 120 >/dev/null || fail "no main window: $(cat "$root/gui.log")"
kill "$app"; wait "$app" 2>/dev/null || true; app=
data=$XDG_DATA_HOME/QTX_Mirabox
[ -f "$data/Data/mirabox.db" ] || fail "no demo database in $data/Data"
for f in Html/teteje.htm Html/sor.htm Html/alja.htm; do [ -f "$data/$f" ] || fail "missing $data/$f"; done

"$bin/QTX_Mirabox" --report qrKeszlet --category A-ZZZ --pdf "$root/keszlet.pdf" || fail "--report"
pdftotext "$root/keszlet.pdf" - | grep -q 'HENGER' || fail "the stock list holds no demo item"
"$bin/QTX_Mirabox" --report qrBevSzall --document 1 --pdf "$root/bevet.pdf" || fail "--report of a document"
pdftotext "$root/bevet.pdf" - | grep -q 'CSAVAR4X40' || fail "the document printout lacks its first line"

"$bin/tagjet" /printer "$root/cimke.pdf" /objdata cikkszam=5998877665544 /objdata cikkszam_nev=Csomagpróba \
  "$root/pkg/usr/share/qtx-mirabox/cimke.lwl" || fail "tagjet"
pdftotext "$root/cimke.pdf" - | grep -q 'Csomagpróba' || fail "the label PDF lacks its text"
find "$root/pkg" | sort | diff "$root/files.before" - || fail "the programs wrote into their installed folders"
echo "A csomag ellenőrzése rendben: $deb"
