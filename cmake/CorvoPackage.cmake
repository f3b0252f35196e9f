# The Debian package: `cpack -G DEB` in a build folder configured by the preset "deb" (portable
# binaries under /usr); scripts/package does all of it. The package holds everything `cmake --install`
# installs, and its dependencies are read from the linked libraries by dpkg-shlibdeps (dpkg-dev).
set(CPACK_PACKAGE_NAME corvalith3)
set(CPACK_PACKAGE_VENDOR "Corvalith 3 Othello developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Othello game and analysis program with a strong engine")
set(CPACK_PACKAGE_CONTACT "Corvalith 3 Othello maintainers <maintainers@corvalith.org>")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The extended description below the summary; CPack indents the lines as dpkg wants them.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Corvalith 3 Othello shows an Othello board in a window with clocks and a
status box. Its engine plays at nine depth levels or by the clock, suggests
and evaluates moves, analyses the position and solves the end of the game
exactly; it comes with an opening book and evaluation weights trained from
tournament games.
.
Games can be stepped through, set up, saved and exchanged as text
transcripts and GGF records, and played over the network. The engine also
runs on the command line (corvo), including as an engine for NBoard
analysis boards, with tools for engine developers.")

# The licence and the history where Debian looks for them.
include(GNUInstallDirs)
set(CORVO_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME})
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/packaging)
corvo_gzip(${PROJECT_SOURCE_DIR}/packaging/changelog ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
add_custom_target(corvo_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${PROJECT_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${CORVO_DOC_DIR})

# A package of the building machine's own instructions would not run on an older processor: the
# package build is the portable one. The package tests (tests/package) lift this for the plain build,
# whose packages never leave the machine.
set(CPACK_CORVO_NATIVE ${CORVO_NATIVE})
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/CorvoPackageCheck.cmake)
# Debian keeps the programs of games in /usr/games (cmake --install keeps bin/).
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/CorvoPackageLayout.cmake)
include(CPack)
