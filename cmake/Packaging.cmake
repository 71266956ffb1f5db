# The Debian package, made by `cpack -G DEB` in the build folder: vorkast_VERSION_ARCH.deb.
# Its dependencies come from the libraries the programs link (dpkg-shlibdeps), plus the Qt
# plugins that are loaded at run time and so cannot be found that way.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vorkast)
set(CPACK_PACKAGE_VENDOR "Vorkast developers")
set(CPACK_PACKAGE_CONTACT "Vorkast developers <vorkast@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "multiple-choice tests for school pupils")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The SQLite driver and the window system plugins (xcb, Wayland) of Qt.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core, qt6-translations-l10n, xdg-utils")
# The long description; CPack indents it and marks the empty line between paragraphs.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Vorkast tests school pupils with multiple-choice tests. A pupil types a
name, picks class, subject and topic, answers the questions and gets a
grade on the 2-5 school scale, a percentage and a report; every finished
test is stored. A teacher logs in, writes and edits tests, and browses,
filters, sorts, prints and exports the results. The interface is in Russian.

The package holds the program, vorkast-admin (which creates the databases),
the desktop menu entry, the icon and the AppStream metadata.")
include(CPack)
