# What `cmake --install` puts on a desktop, and the Debian package that CPack makes of it.
include(GNUInstallDirs)

install(TARGETS vemla-headless RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET vemla)
  install(TARGETS vemla RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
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

if(TARGET vemla)
  install(FILES packaging/vemla.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  # The menu entry's command, beside the game it starts.
  install(PROGRAMS packaging/vemla-launcher DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES packaging/vemla.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
# `man vemla-headless` and `man vemla-launcher` show the same page.
foreach(page IN ITEMS vemla-headless vemla-launcher)
  file(WRITE ${CMAKE_BINARY_DIR}/${page}.6 ".so man6/vemla.6\n")
  install(FILES ${CMAKE_BINARY_DIR}/${page}.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endforeach()
install(FILES COPYING DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vemla)
set(CPACK_PACKAGE_CONTACT "Vemla developers <vemla@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "the KESTRAVON Crossword VOL I - 8 of April 3, 1995")
set(CPACK_PACKAGE_DESCRIPTION "A single-puzzle crossword game from MS-DOS, kept exactly as it was,
in a window (vemla) and without one, driven by a key script (vemla-headless).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# dpkg-shlibdeps reads the libraries the programs link: SDL2 for the window, libpng for both.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
