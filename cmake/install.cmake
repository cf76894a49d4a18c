# What `cmake --install` puts on a desktop, and the Debian package that CPack makes of it.
include(GNUInstallDirs)

# Debian keeps games in games/ beside bin/: /usr/games in the package, /usr/local/games for a
# build installed by hand. Both are on the PATH that Debian gives its users.
set(VEMLA_INSTALL_GAMESDIR games CACHE STRING "Where the programs go, under the install prefix")

install(TARGETS vemla-headless RUNTIME DESTINATION ${VEMLA_INSTALL_GAMESDIR})
if(TARGET vemla)
  install(TARGETS vemla RUNTIME DESTINATION ${VEMLA_INSTALL_GAMESDIR})
endif()

# The icon is the logo's large shape, drawn by the game's own interpreter at each of the sizes
# that desktops' icon themes have.
include(cmake/native_headless.cmake)
set(VEMLA_ICON_SIZES 16 22 24 32 48 64 128 256 512)
set(VEMLA_ICONS)
foreach(size IN LISTS VEMLA_ICON_SIZES)
  set(icon ${CMAKE_BINARY_DIR}/icons/${size}x${size}/vemla.png)
  add_custom_command(
    OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
    COMMAND ${VEMLA_ICON_TOOL_COMMAND} --icon ${icon} --icon-size ${size}
    DEPENDS ${VEMLA_ICON_TOOL_COMMAND}
    COMMENT "Drawing the ${size}x${size} icon"
    VERBATIM)
  list(APPEND VEMLA_ICONS ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(vemla_icons ALL DEPENDS ${VEMLA_ICONS})

# CHANGELOG.md is the one record of the releases; its newest must be this version.
set(VEMLA_FROM_CHANGELOG ${PROJECT_SOURCE_DIR}/packaging/from-changelog.sh)
set(VEMLA_CHANGELOG ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VEMLA_CHANGELOG})
execute_process(COMMAND bash ${VEMLA_FROM_CHANGELOG} latest ${VEMLA_CHANGELOG}
  OUTPUT_VARIABLE latest_release OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT latest_release MATCHES "^${PROJECT_VERSION} ")
  message(FATAL_ERROR "CHANGELOG.md's newest release is '${latest_release}', not version "
    "${PROJECT_VERSION} of project(): give the version a '## [${PROJECT_VERSION}] - YYYY-MM-DD' "
    "heading there.")
endif()

set(VEMLA_PACKAGE_CONTACT "Vemla developers <vemla@example.org>" CACHE STRING
  "The package's maintainer, as Name <address>")
set(VEMLA_PACKAGING_DIR ${CMAKE_BINARY_DIR}/packaging)
add_custom_command(
  OUTPUT ${VEMLA_PACKAGING_DIR}/changelog.Debian
  COMMAND bash ${VEMLA_FROM_CHANGELOG} debian ${VEMLA_CHANGELOG} vemla ${VEMLA_PACKAGE_CONTACT}
    > ${VEMLA_PACKAGING_DIR}/changelog.Debian
  DEPENDS ${VEMLA_FROM_CHANGELOG} ${VEMLA_CHANGELOG}
  COMMENT "Writing the Debian changelog from CHANGELOG.md"
  VERBATIM)

# What software centres read: the metainfo, with the releases from CHANGELOG.md. Its screenshots
# are the pictures in docs/, named under the project's home page.
set(VEMLA_APPSTREAM_ID org.example.vemla CACHE STRING "The game's AppStream id (reverse DNS)")
set(VEMLA_HOMEPAGE https://vemla.example.org CACHE STRING
  "The project's home page, under which docs/ holds the screenshots")
set(VEMLA_METAINFO ${VEMLA_PACKAGING_DIR}/${VEMLA_APPSTREAM_ID}.metainfo.xml)
add_custom_command(
  OUTPUT ${VEMLA_METAINFO}
  COMMAND bash ${VEMLA_FROM_CHANGELOG} releases ${VEMLA_CHANGELOG} > ${VEMLA_METAINFO}.releases
  COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${PROJECT_SOURCE_DIR}/packaging/vemla.metainfo.xml.in
    -DRELEASES=${VEMLA_METAINFO}.releases -DOUT=${VEMLA_METAINFO}
    -DVEMLA_APPSTREAM_ID=${VEMLA_APPSTREAM_ID} -DVEMLA_HOMEPAGE=${VEMLA_HOMEPAGE}
    -P ${PROJECT_SOURCE_DIR}/cmake/metainfo.cmake
  DEPENDS ${VEMLA_FROM_CHANGELOG} ${VEMLA_CHANGELOG}
    ${PROJECT_SOURCE_DIR}/packaging/vemla.metainfo.xml.in ${PROJECT_SOURCE_DIR}/cmake/metainfo.cmake
  COMMENT "Writing the AppStream metainfo"
  VERBATIM)
add_custom_target(vemla_metainfo ALL DEPENDS ${VEMLA_METAINFO})
if(TARGET vemla)
  install(FILES ${VEMLA_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()

# The manual page and the package's changelog, compressed as Debian wants them: gzip -9, without
# the file's name and time, so that the same sources give the same bytes.
find_program(VEMLA_GZIP gzip REQUIRED)
set(VEMLA_COMPRESSED)
foreach(source IN ITEMS ${PROJECT_SOURCE_DIR}/packaging/vemla.6 ${VEMLA_PACKAGING_DIR}/changelog.Debian)
  get_filename_component(name ${source} NAME)
  set(compressed ${VEMLA_PACKAGING_DIR}/${name}.gz)
  add_custom_command(
    OUTPUT ${compressed}
    COMMAND ${VEMLA_GZIP} -9nc ${source} > ${compressed}
    DEPENDS ${source}
    COMMENT "Compressing ${name}"
    VERBATIM)
  list(APPEND VEMLA_COMPRESSED ${compressed})
endforeach()
add_custom_target(vemla_packaging_files ALL DEPENDS ${VEMLA_COMPRESSED})

install(FILES ${VEMLA_PACKAGING_DIR}/vemla.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
# `man vemla-headless` and `man vemla-launcher` show the same page.
file(MAKE_DIRECTORY ${VEMLA_PACKAGING_DIR})
foreach(page IN ITEMS vemla-headless vemla-launcher)
  file(CREATE_LINK vemla.6.gz ${VEMLA_PACKAGING_DIR}/${page}.6.gz SYMBOLIC)
  install(FILES ${VEMLA_PACKAGING_DIR}/${page}.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endforeach()
install(FILES packaging/copyright ${VEMLA_PACKAGING_DIR}/changelog.Debian.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
  RENAME vemla)

if(TARGET vemla)
  # The menu entry's command, beside the game it starts. The entry names it by its full path,
  # under the prefix of this install (CPack's /usr, or cmake --install's): a desktop session's
  # PATH need not hold games/.
  install(PROGRAMS packaging/vemla-launcher DESTINATION ${VEMLA_INSTALL_GAMESDIR})
  install(CODE "
    file(READ \"${PROJECT_SOURCE_DIR}/packaging/vemla.desktop.in\" entry)
    string(REPLACE \"@LAUNCHER@\"
      \"\${CMAKE_INSTALL_PREFIX}/${VEMLA_INSTALL_GAMESDIR}/vemla-launcher\" entry \"\${entry}\")
    file(WRITE \"${VEMLA_PACKAGING_DIR}/vemla.desktop\" \"\${entry}\")")
  install(FILES ${VEMLA_PACKAGING_DIR}/vemla.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vemla)
set(CPACK_PACKAGE_CONTACT "${VEMLA_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "KESTRAVON Crossword VOL I - 8 of April 3, 1995, from MS-DOS")
set(CPACK_PACKAGE_DESCRIPTION "A single-puzzle crossword game from MS-DOS, kept exactly as it was,
in a window (vemla) and without one, driven by a key script (vemla-headless).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Directories 755 whatever the umask of the one who builds the package.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/package_permissions.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/package_ar_modes.cmake)
# The first packaging of this version: vemla_1.0.0-1_amd64.deb, with CHANGELOG.md's entries.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# dpkg-shlibdeps reads the libraries the programs link: SDL2 and X11 for the window.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# vemla-headless loads libpng only to write a PNG, and cairo (which brings fontconfig) only to
# make a PDF, in DejaVu Sans: dpkg-shlibdeps cannot see them. A screenshot is the tool's everyday
# work, a PDF an extra; the PDF's font is small and is depended on, so that a player who installs
# cairo has a PDF that prints. The window's Ctrl+P hands its PDF to the desktop through xdg-open
# (without it the window says where the PDF went).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libpng16-16, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libcairo2, xdg-utils")
include(CPack)
