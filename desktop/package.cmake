# SPDX-License-Identifier: MIT
# The Debian package (cpack -G DEB, run by scripts/package): everything that
# `cmake --install` installs, under /usr, with the run-time dependencies that
# dpkg-shlibdeps finds in the programs' own libraries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME duoscan)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "${DUOSCAN_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${DUOSCAN_HOMEPAGE}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "compare two text files line by line and merge them")
set(CPACK_PACKAGE_DESCRIPTION "Duoscan shows two text files side by side, aligned row for row, with the
differences, the filler rows and the picked parts in colour. Pick the left or
the right version of each difference and write the merged file. It works as
git's difftool and mergetool.

duoscan-diff is its comparison engine on the command line: it writes
normal-format change commands and serves as Vim's diffexpr.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Control files with the modes dpkg itself gives them (lintian checks them).
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The panes' fixed-pitch font and the font their CJK text falls back to.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-mono, fonts-wqy-microhei")
# The package holds the programs without their debugging sections.
set(CPACK_STRIP_FILES ON)
include(CPack)
