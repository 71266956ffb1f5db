#!/bin/sh
# Checks the installation and the Debian package of a build folder (default build/):
# an install into a temporary DESTDIR holds exactly the expected files; the desktop entry and
# the AppStream metadata validate; cpack makes vorkast_*.deb, whose contents and control data
# dpkg-deb shows and checks, and lintian finds no error in it (warnings are shown).
# The package is left in BUILD/package/ for scripts/install-package.sh.
set -eu
cd "$(dirname "$0")/.."
BUILD=$(cd "${1:-build}" && pwd)
WORK="$BUILD/package-check"
rm -rf "$WORK"
mkdir -p "$WORK"

fail() { echo "FAIL: $*" >&2; exit 1; }

echo "== install into DESTDIR"
DESTDIR="$WORK/root" cmake --install "$BUILD" --prefix /usr >/dev/null
(cd "$WORK/root" && find . \( -type f -o -type l \) | sed 's|^\.||' | LC_ALL=C sort) > "$WORK/installed.txt"
LC_ALL=C sort > "$WORK/expected.txt" <<'LIST'
/usr/bin/vorkast
/usr/bin/vorkast-admin
/usr/share/applications/org.vorkast.Vorkast.desktop
/usr/share/doc/vorkast/changelog.gz
/usr/share/doc/vorkast/copyright
/usr/share/icons/hicolor/128x128/apps/org.vorkast.Vorkast.png
/usr/share/icons/hicolor/16x16/apps/org.vorkast.Vorkast.png
/usr/share/icons/hicolor/256x256/apps/org.vorkast.Vorkast.png
/usr/share/icons/hicolor/32x32/apps/org.vorkast.Vorkast.png
/usr/share/icons/hicolor/48x48/apps/org.vorkast.Vorkast.png
/usr/share/icons/hicolor/64x64/apps/org.vorkast.Vorkast.png
/usr/share/icons/hicolor/scalable/apps/org.vorkast.Vorkast.svg
/usr/share/man/man1/vorkast-admin.1.gz
/usr/share/man/man1/vorkast.1.gz
/usr/share/metainfo/org.vorkast.Vorkast.metainfo.xml
LIST
cat "$WORK/installed.txt"
diff -u "$WORK/expected.txt" "$WORK/installed.txt" || fail "the installed files differ from the expected list"
for size in 16 32 48 64 128 256; do
    file "$WORK/root/usr/share/icons/hicolor/${size}x${size}/apps/org.vorkast.Vorkast.png" \
        | grep -q "PNG image data, $size x $size" || fail "the ${size}x${size} icon is not a $size-pixel PNG"
done
"$WORK/root/usr/bin/vorkast-admin" --help | grep -q -- "--tests" || fail "the installed vorkast-admin does not run"
zcat "$WORK/root/usr/share/man/man1/vorkast-admin.1.gz" | grep -q '^\.B vorkast-admin init' \
    || fail "the manual page of vorkast-admin does not show init"

echo "== desktop-file-validate"
desktop-file-validate "$WORK/root/usr/share/applications/org.vorkast.Vorkast.desktop"
echo "== appstreamcli validate"
appstreamcli validate --no-net "$WORK/root/usr/share/metainfo/org.vorkast.Vorkast.metainfo.xml"
echo "== manual pages"
for page in vorkast vorkast-admin; do
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -l \
        "$WORK/root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man $page: $warnings"
done

echo "== cpack"
(cd "$WORK" && cpack -G DEB --config "$BUILD/CPackConfig.cmake" -B "$WORK/cpack" >/dev/null)
set -- "$WORK"/cpack/vorkast_*.deb
[ -f "$1" ] || fail "cpack made no vorkast_*.deb"
DEB=$1
echo "== dpkg-deb -I $(basename "$DEB")"
dpkg-deb -I "$DEB" | tee "$WORK/control.txt"
grep -q '^ Package: vorkast$' "$WORK/control.txt" || fail "the package is not named vorkast"
depends=$(dpkg-deb -f "$DEB" Depends)
# Found by shlibdeps (a number is the library's soname version), then the two plugins named by hand.
for dep in libc6 libqt6core6 libqt6widgets6 libqt6sql6 libsqlite3-0 'libxlsxwriter[0-9]+' 'libsodium[0-9]+' libqt6charts6 libqt6sql6-sqlite qt6-qpa-plugins; do
    echo "$depends" | tr ',' '\n' | grep -Eq "^ *$dep( |\$)" || fail "Depends lacks $dep: $depends"
done
echo "== dpkg-deb -c"
dpkg-deb -c "$DEB" | tee "$WORK/contents.txt"
while read -r path; do
    grep -q " \.$path\$" "$WORK/contents.txt" || fail "$path is not in the package"
done < "$WORK/expected.txt"
dpkg-deb -c "$DEB" | awk '$2 != "root/root" { bad = 1 } END { exit bad }' || fail "a file in the package is not owned by root"
echo "== lintian"
# No error may be found; warnings are shown, and README.md says which remain and why.
lintian --fail-on error --display-info "$DEB"

mkdir -p "$BUILD/package"
rm -f "$BUILD"/package/vorkast_*.deb
cp "$DEB" "$BUILD/package/"
echo "package check passed: $BUILD/package/$(basename "$DEB")"
