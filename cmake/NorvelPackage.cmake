# `cpack -G DEB` in the build folder makes norvel_<version>_<arch>.deb for Debian 12.
set(CPACK_PACKAGE_NAME norvel)
set(CPACK_PACKAGE_VENDOR "QDV")
set(CPACK_PACKAGE_CONTACT "Norvel <norvel@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for family trees in GEDCOM files")
set(CPACK_PACKAGE_DESCRIPTION "Norvel keeps one family tree in one GEDCOM 5.5 file: persons with names,
dates, places, notes and pictures and the links between them, shown on a person card, a
pedigree, a generation table and a printable list. The interface speaks Turkish, English,
German, Russian and Ukrainian. norvel-cli reads, checks, converts, repairs, exports and
prints the same files without a window.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://norvel.example.org")
# Qt's, libzip's and uchardet's libraries come from dpkg-shlibdeps where it is installed
# (dpkg-dev); the plugins and data the program loads at run time are named here: SVG icons,
# the image formats of the pictures, Qt's own translations of its dialogs, xdg-mime for the
# .ged association and the MIME database that defines application/x-gedcom.
find_program(NORVEL_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(NORVEL_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    set(norvel_lib_depends "")
else()
    set(norvel_lib_depends "libc6 (>= 2.34), libstdc++6 (>= 11), libqt6core6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6widgets6 (>= 6.4), libqt6printsupport6 (>= 6.4), libuchardet0, libzip4 (>= 1.7), ")
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "${norvel_lib_depends}libqt6svg6 (>= 6.4), qt6-image-formats-plugins, qt6-translations-l10n, xdg-utils, shared-mime-info")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-qpa-plugins, desktop-file-utils, hicolor-icon-theme")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bash-completion")
include(CPack)
