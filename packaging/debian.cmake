# The Debian package: `cpack -G DEB` in a Release build makes runeward_VERSION_amd64.deb
# of everything `cmake --install` installs, with the files a Debian package carries
# besides: the copyright, the changelog and the AppStream metainfo. The package installs
# under /usr; the game finds its data there from where it runs.

set(RUNEWARD_HOMEPAGE "https://runeward.example.org" CACHE STRING
    "The game's home page, named in the package and its metainfo")
set(RUNEWARD_APPSTREAM_ID "org.example.runeward" CACHE STRING
    "The AppStream id of the game, reversed domain of its home page")
set(RUNEWARD_MAINTAINER "The Runeward developers <runeward@example.org>" CACHE STRING
    "The package's maintainer, as Debian writes one")
# The day of this version's release, for the metainfo and the changelog.
set(RUNEWARD_RELEASE_DATE "2026-12-24")

# The AppStream metainfo: what software centres show of the game.
set(RUNEWARD_METAINFO ${CMAKE_CURRENT_BINARY_DIR}/${RUNEWARD_APPSTREAM_ID}.metainfo.xml)
configure_file(runeward.metainfo.xml.in ${RUNEWARD_METAINFO} @ONLY)
install(FILES ${RUNEWARD_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The copyright in Debian's machine-readable form, the licence text from LICENSE.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE RUNEWARD_LICENSE_TEXT)
string(STRIP "${RUNEWARD_LICENSE_TEXT}" RUNEWARD_LICENSE_TEXT)
string(REGEX REPLACE "^MIT License\n\n" "" RUNEWARD_LICENSE_TEXT "${RUNEWARD_LICENSE_TEXT}")
string(REGEX REPLACE "\n\n" "\n.\n" RUNEWARD_LICENSE_TEXT "${RUNEWARD_LICENSE_TEXT}")
string(REGEX REPLACE "\n" "\n " RUNEWARD_LICENSE_TEXT "${RUNEWARD_LICENSE_TEXT}")
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" RUNEWARD_COPYRIGHT_LINE "${RUNEWARD_LICENSE_TEXT}")
set(RUNEWARD_COPYRIGHT_HOLDERS "${CMAKE_MATCH_1}")
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/copyright
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
  "Upstream-Name: Runeward\n"
  "Source: ${RUNEWARD_HOMEPAGE}\n"
  "\n"
  "Files: *\n"
  "Copyright: ${RUNEWARD_COPYRIGHT_HOLDERS}\n"
  "License: Expat\n"
  " ${RUNEWARD_LICENSE_TEXT}\n")
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The manual page, compressed as Debian keeps manual pages, and the tools' names for it.
set(RUNEWARD_MAN_PAGE ${CMAKE_CURRENT_BINARY_DIR}/runeward.6.gz)
add_custom_command(
  OUTPUT ${RUNEWARD_MAN_PAGE}
  COMMAND gzip -9 -n -c ${PROJECT_SOURCE_DIR}/docs/runeward.6 > ${RUNEWARD_MAN_PAGE}
  DEPENDS ${PROJECT_SOURCE_DIR}/docs/runeward.6
  COMMENT "Compressing the manual page")
add_custom_target(runeward_man_page ALL DEPENDS ${RUNEWARD_MAN_PAGE})
install(FILES ${RUNEWARD_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
foreach(tool runeward-check runeward-image)
  file(CREATE_LINK runeward.6.gz ${CMAKE_CURRENT_BINARY_DIR}/${tool}.6.gz SYMBOLIC)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${tool}.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endforeach()

# The changelog, compressed as Debian keeps it (no name or time stamp in the gzip header,
# so that the same sources make the same package).
configure_file(changelog.in ${CMAKE_CURRENT_BINARY_DIR}/changelog @ONLY)
add_custom_command(
  OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
  COMMAND gzip -9 -n -c ${CMAKE_CURRENT_BINARY_DIR}/changelog > ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
  DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog
  COMMENT "Compressing the changelog")
add_custom_target(runeward_changelog ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME runeward)
set(CPACK_PACKAGE_VENDOR "The Runeward developers")
set(CPACK_PACKAGE_CONTACT "${RUNEWARD_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turn-based, tile-based action adventure")
# The long description as the control file shows it: lines of at most 80 characters.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Runeward is a turn-based action adventure in the manner of the DOS games of"
  "the early nineties: a 320x200 screen in 256 colours and a hero on maps of"
  "30 by 15 cells who takes keys, arrows, magic and treasure, opens doors,"
  "strikes and shoots orcs and trolls and raises magic barriers. It ships its"
  "own campaigns, and the tools to check campaigns and convert their pictures.")
set(CPACK_PACKAGE_HOMEPAGE_URL "${RUNEWARD_HOMEPAGE}")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Every directory of the package as Debian wants it, whatever the packager's umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
