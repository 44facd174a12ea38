#!/usr/bin/env bash
# Makes the Debian package of a build folder, unpacks it into a scratch root and checks it as an
# installed program: its files and dependencies, its menu entry, icon and AppStream metadata, and a
# first start for a new user up to the main menu with the parameters screen over it.
# Usage: package_test.sh CPACK BUILD_FOLDER
set -euo pipefail
cpack=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack"; }
debs=("$work"/out/tarumo_*_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "no single tarumo_*.deb in $work/out"
deb=${debs[0]}
root=$work/root
dpkg-deb -x "$deb" "$root"
dpkg-deb -e "$deb" "$work/control"

# Everything goes under /usr, but the computer's settings file; nothing into a home folder.
outside=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -Ev '^\./(usr/|etc/tarumo/|etc/$)' || true)
[ -z "$outside" ] || fail "files outside /usr and /etc/tarumo: $outside"
grep -qx /etc/tarumo/tarumo.ini "$work/control/conffiles" || fail "/etc/tarumo/tarumo.ini is not a conffile"
app=br.com.tarumo.Tarumo
for file in usr/bin/tarumo usr/share/applications/$app.desktop usr/share/metainfo/$app.metainfo.xml \
  usr/share/icons/hicolor/scalable/apps/$app.svg etc/tarumo/tarumo.ini; do
  [ -f "$root/$file" ] || fail "missing /$file"
done
for size in 16 24 32 48 64 128 256; do
  png=$root/usr/share/icons/hicolor/${size}x$size/apps/$app.png
  file "$png" | grep -q "PNG image data, $size x $size," || fail "not a ${size}x$size PNG: $png"
done

# Linked libraries come from dpkg-shlibdeps (libqt6gui6 carries the X11 plugin); Qt's texts and
# xdg-email are declared. qt6-qpa-plugins holds only plugins the program never loads.
depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6gui6 libqt6widgets6 libqt6printsupport6 libsqlite3-0 libsodium23 libcurl4 libxlsxwriter4 \
  qt6-translations-l10n xdg-utils; do
  [[ ", $depends," == *", $package"[\ ,]* ]] || fail "Depends lacks $package: $depends"
done
[[ ", $depends," != *", qt6-qpa-plugins"[\ ,]* ]] || fail "Depends names qt6-qpa-plugins: $depends"
[[ "$(dpkg-deb -f "$deb" Maintainer)" =~ \<[^@\>]+@[^@\>]+\> ]] || fail "maintainer without an address"

# What Debian asks of every package: a manual page, a changelog, a copyright file; lintian finds no
# error in it.
for file in usr/share/man/man1/tarumo.1.gz usr/share/doc/tarumo/changelog.gz usr/share/doc/tarumo/copyright; do
  [ -f "$root/$file" ] || fail "missing /$file"
done
zcat "$root/usr/share/man/man1/tarumo.1.gz" | grep -q "vendas externas" || fail "tarumo(1) is not the program's manual page"
command -v lintian >/dev/null || fail "lintian is not installed (scripts/install-deps.sh installs it)"
lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1 ||
  { cat "$work/lintian.log"; fail "lintian reports errors"; }

desktop-file-validate "$root/usr/share/applications/$app.desktop" || fail "desktop entry"
grep -qx "Icon=$app" "$root/usr/share/applications/$app.desktop" || fail "desktop entry names another icon"
grep -qx "Exec=tarumo" "$root/usr/share/applications/$app.desktop" || fail "desktop entry starts another program"
appstreamcli validate --no-net "$root/usr/share/metainfo/$app.metainfo.xml" || fail "AppStream metadata"
grep -q '<summary xml:lang="pt-BR">' "$root/usr/share/metainfo/$app.metainfo.xml" ||
  fail "AppStream metadata without a Portuguese summary"

# A new user's first start, with the packaged settings file (the machine's own /etc is left out of
# the test). It stops once the main menu is shown, listing the windows on screen.
home=$work/home
mkdir -p "$home" "$work/runtime"
chmod 700 "$work/runtime"
status=0
windows=$(env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen \
  TARUMO_SETTINGS="$root/etc/tarumo/tarumo.ini" TARUMO_EXIT_AT_MENU=1 \
  timeout 120 "$root/usr/bin/tarumo") || status=$?
[ $status -eq 0 ] || fail "the installed program ended with status $status"
printf '%s\n' "$windows" | grep -qxP 'FPrincipal\tTarumo - 2014\.1' || fail "no main menu: $windows"
printf '%s\n' "$windows" | grep -qxP 'FParametros\tTarumo' || fail "no parameters screen on a first start: $windows"
database=$home/.local/share/Tarumo/tarumo.db
[ "$(stat -c %a "$database" 2>/dev/null)" = 600 ] || fail "no database of the user's own at $database"
echo "package checked: $(basename "$deb")"
