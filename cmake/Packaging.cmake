# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# What `cmake --install` puts where, and the Debian package CPack makes of it
# (`cmake --build BUILD --target package`): the program, its desktop file,
# metainfo, icons, manual page and copyright. Everything the game reads is
# built into the program; nothing else is installed.
include(GNUInstallDirs)

set(FC_APP_ID io.github.flitcatch.flitcatch)
# Debian keeps games in /usr/games; a distribution that keeps them with the
# other programs sets this to bin.
set(FC_INSTALL_GAMEDIR games CACHE STRING "Folder under the prefix for the flitcatch program")

install(TARGETS flitcatch RUNTIME DESTINATION ${FC_INSTALL_GAMEDIR})
install(FILES packaging/${FC_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/${FC_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY packaging/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES packaging/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The manual page, written from the game's option and key tables, and the
# changelog, compressed as Debian keeps them (no name or time stamp in the
# gzip header, so the bytes repeat).
find_program(FC_GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/flitcatch.6 ${CMAKE_BINARY_DIR}/flitcatch.6.gz
  COMMAND flitcatch_manual_page ${CMAKE_BINARY_DIR}/flitcatch.6 ${FC_RELEASE_DATE}
  COMMAND ${FC_GZIP} -9nkf ${CMAKE_BINARY_DIR}/flitcatch.6
  DEPENDS flitcatch_manual_page
  COMMENT "Writing the manual page flitcatch.6")
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/changelog.gz
  COMMAND ${FC_GZIP} -9nc ${CMAKE_SOURCE_DIR}/packaging/debian/changelog > ${CMAKE_BINARY_DIR}/changelog.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/debian/changelog)
add_custom_target(manual_page ALL DEPENDS ${CMAKE_BINARY_DIR}/flitcatch.6.gz ${CMAKE_BINARY_DIR}/changelog.gz)
# Whatever builds the program can be installed (run-game.sh builds it alone).
add_dependencies(flitcatch manual_page)
install(FILES ${CMAKE_BINARY_DIR}/flitcatch.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME flitcatch)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "Flitcatch contributors <maintainers@users.noreply.c-seed-6939d506.example>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "butterfly catching game for children")
# CPack indents the lines below and marks the empty one as Debian wants.
set(CPACK_PACKAGE_DESCRIPTION "A game for children of about 5 to 10. A boy with a butterfly net catches
butterflies in the order the collection bar at the bottom of the screen
shows: pictures in Arcade mode, letters in Alphabet mode, numbers in
Numeric mode and the results of small sums in Super mode. Ten levels, each
with more butterflies and more time, lead to a treasure map and a hi-score
table.

The keyboard, the mouse and a game controller all play. The game has no
advertising, purchases or chat and needs no network connection.")
# The libraries from dpkg-shlibdeps, and the fonts the game asks fontconfig
# for: Comic Neue (for "Comic Sans MS") and DejaVu Sans.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-comic-neue, fonts-dejavu-core")
# Without a soundfont the game is silent of music until one is installed
# (recordings made with one play on).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fluid-soundfont-gm | timgm6mb-soundfont | musescore-general-soundfont")
# The menu's feedback sign opens its page through xdg-open, when one is set.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xdg-utils")
include(CPack)
