#!/bin/sh
# CI only (needs root): installs the .deb that scripts/check-package.sh left in BUILD/package/
# (default build/) with apt, as on a fresh Debian 12, checks what it put in place, starts the
# installed programs, and removes the package again.
set -eu
cd "$(dirname "$0")/.."
BUILD=$(cd "${1:-build}" && pwd)
[ "$(id -u)" -eq 0 ] || { echo "install-package.sh needs root" >&2; exit 1; }
set -- "$BUILD"/package/vorkast_*.deb
[ -f "$1" ] || scripts/check-package.sh "$BUILD" >/dev/null
set -- "$BUILD"/package/vorkast_*.deb
DEB=$1
fail() { echo "FAIL: $*" >&2; apt-get remove -y -qq --purge vorkast >/dev/null 2>&1 || true; exit 1; }

echo "== apt install $(basename "$DEB")"
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$DEB" >/dev/null
dpkg-query -W -f='${Status} ${Version}\n' vorkast | grep -q '^install ok installed' || fail "vorkast is not installed"
for path in /usr/bin/vorkast /usr/bin/vorkast-admin /usr/share/applications/org.vorkast.Vorkast.desktop \
    /usr/share/icons/hicolor/scalable/apps/org.vorkast.Vorkast.svg /usr/share/metainfo/org.vorkast.Vorkast.metainfo.xml \
    /usr/share/man/man1/vorkast-admin.1.gz; do
    [ -f "$path" ] || fail "$path is missing"
done
man -w vorkast-admin >/dev/null || fail "man vorkast-admin finds no page"

echo "== the installed programs run"
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
# The administrator's password through a pipe: init has no default password.
printf 'package check\n' | vorkast-admin init --tests "$TMP/testy.tsb" --results "$TMP/resultaty.tsb" --demo >/dev/null \
    || fail "vorkast-admin init failed"
# With no config.ini anywhere the program starts, waits in its first-start dialog, and is ended here.
status=0
(cd "$TMP" && HOME="$TMP" XDG_CONFIG_HOME="$TMP/config" QT_QPA_PLATFORM=offscreen timeout 5 vorkast) \
    >"$TMP/vorkast.log" 2>&1 || status=$?
[ "$status" -eq 124 ] || { cat "$TMP/vorkast.log"; fail "vorkast ended by itself with status $status"; }

echo "== apt remove vorkast"
DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq --purge vorkast >/dev/null
[ ! -e /usr/bin/vorkast ] || fail "/usr/bin/vorkast is still there after removal"
echo "package installed, run and removed"
