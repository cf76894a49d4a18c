# What `cmake --install` puts on a desktop, and the Debian package that CPack makes of it.
include(GNUInstallDirs)

# Debian keeps games in games/ beside bin/: /usr/games in the package, /usr/local/games for a
# build installed by hand. Both are on the PATH that Debian gives its users.
set(VEMLA_INSTALL_GAMESDIR games CACHE STRING "Where the programs go, under the install prefix")

install(TARGETS vemla-headless RUNTIME DESTINATION ${VEMLA_INSTALL_GAMESDIR})
if(TARGET vemla)
  install(TARGETS vemla RUNTIME DESTINATION ${VEMLA_INSTALL_GAMESDIR})
endif()

# The icon is the logo's large shape, drawn by the game's own interpreter at each size.
set(VEMLA_ICON_SIZES 48 64 128 256)
set(VEMLA_ICONS)
foreach(size IN LISTS VEMLA_ICON_SIZES)
  set(icon ${CMAKE_BINARY_DIR}/icons/${size}x${size}/vemla.png)
  add_custom_command(
    OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
    COMMAND vemla-headless --icon ${icon} --icon-size ${size}
    DEPENDS vemla-headless
    COMMENT "Drawing the ${size}x${size} icon"
    VERBATIM)
  list(APPEND VEMLA_ICONS ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(vemla_icons ALL DEPENDS ${VEMLA_ICONS})

# The manual page and the package's changelog, compressed as Debian wants them: gzip -9, without
# the file's name and time, so that the same sources give the same bytes.
find_program(VEMLA_GZIP gzip REQUIRED)
set(VEMLA_PACKAGING_DIR ${CMAKE_BINARY_DIR}/packaging)
set(VEMLA_COMPRESSED)
foreach(pair IN ITEMS "vemla.6|vemla.6" "changelog|changelog.Debian")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 source)
  list(GET pair 1 name)
  set(compressed ${VEMLA_PACKAGING_DIR}/${name}.gz)
  add_custom_command(
    OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/packaging/${source}
      ${VEMLA_PACKAGING_DIR}/${name}
    COMMAND ${VEMLA_GZIP} -9nf ${VEMLA_PACKAGING_DIR}/${name}
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/${source}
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
set(VEMLA_PACKAGE_CONTACT "Vemla developers <vemla@example.org>" CACHE STRING
  "The package's maintainer, as Name <address>")
set(CPACK_PACKAGE_CONTACT "${VEMLA_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "KESTRAVON Crossword VOL I - 8 of April 3, 1995, from MS-DOS")
set(CPACK_PACKAGE_DESCRIPTION "A single-puzzle crossword game from MS-DOS, kept exactly as it was,
in a window (vemla) and without one, driven by a key script (vemla-headless).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Directories 755 whatever the umask of the one who builds the package.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/package_permissions.cmake)
# The first packaging of this version: vemla_1.0.0-1_amd64.deb, with packaging/changelog's entry.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# dpkg-shlibdeps reads the libraries the programs link: SDL2 and X11 for the window.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# vemla-headless loads libpng only to write a PNG, and cairo (which brings fontconfig) only to
# make a PDF, in DejaVu Sans: dpkg-shlibdeps cannot see them. A screenshot is the tool's everyday
# work, a PDF an extra.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libpng16-16")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libcairo2, fonts-dejavu-core")
include(CPack)
