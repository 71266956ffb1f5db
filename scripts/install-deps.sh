#!/bin/sh
# Installs the Debian 12 packages Vorkast needs to build and run (no argument), or those and
# everything its tests, package checks and fuzzing use (--tests). Installs only what is missing.
set -eu

# Building, running (fonts of the windows and reports, Qt's SQLite and PostgreSQL drivers,
# window-system plugins and Russian texts) and making the .deb (build-essential brings dpkg-dev).
BUILD_RUN="build-essential cmake ninja-build pkgconf ccache dpkg-dev
qt6-base-dev qt6-svg-dev libqt6svg6 qt6-charts-dev libqt6opengl6-dev libqt6sql6-sqlite qt6-qpa-plugins qt6-translations-l10n
libsqlite3-dev libxlsxwriter-dev zlib1g-dev libminizip-dev libsodium-dev
libpq-dev libqt6sql6-psql
fonts-dejavu-core fonts-liberation fonts-comic-neue"

# Only for the tests: the throwaway PostgreSQL cluster, the sanitizer runtime and clang for the
# RTF fuzzer, openpyxl reading workbooks back, LibreOffice Calc without its windows and its
# Python bridge sorting an exported workbook, pdftotext reading PDFs back, the package checks
# (lintian, desktop-file-validate, appstreamcli, man, file, fakeroot), an X server and tools for
# looking at the windows on a real display, the sqlite3 shell, and chattr and mount for database
# files made read-only or put on a full disk (run as root).
TESTS="postgresql clang libclang-rt-14-dev python3 python3-openpyxl libreoffice-calc-nogui python3-uno poppler-utils
desktop-file-utils appstream lintian fakeroot file man-db
xvfb xauth imagemagick xdotool sqlite3 e2fsprogs mount"

case "${1:-}" in
    "") PACKAGES=$BUILD_RUN ;;
    --tests) PACKAGES="$BUILD_RUN $TESTS" ;;
    *) echo "usage: $0 [--tests]" >&2; exit 2 ;;
esac

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing:$missing"
$SUDO apt-get update -qq
# shellcheck disable=SC2086
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing
