# The Windows programs' surroundings: the icon inside the .exe files, the folder that a player
# unpacks (the zip) and the per-user installer (NSIS).
include(cmake/native_headless.cmake)

set(VEMLA_WINDOWS_ICON_SIZES 16 24 32 48 64 128 256)
set(icon_dir ${CMAKE_BINARY_DIR}/icons)
set(icon_pngs)
foreach(size IN LISTS VEMLA_WINDOWS_ICON_SIZES)
  list(APPEND icon_pngs ${icon_dir}/vemla-${size}.png)
endforeach()
set(VEMLA_ICO ${icon_dir}/vemla.ico)
set(icon_commands)
foreach(size IN LISTS VEMLA_WINDOWS_ICON_SIZES)
  list(APPEND icon_commands
    COMMAND ${VEMLA_ICON_TOOL_COMMAND} --icon ${icon_dir}/vemla-${size}.png --icon-size ${size})
endforeach()
add_custom_command(
  OUTPUT ${VEMLA_ICO} ${icon_pngs}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_dir}
  ${icon_commands}
  COMMAND bash ${PROJECT_SOURCE_DIR}/packaging/windows/make-ico.sh ${VEMLA_ICO} ${icon_pngs}
  DEPENDS ${VEMLA_ICON_TOOL_COMMAND} ${PROJECT_SOURCE_DIR}/packaging/windows/make-ico.sh
  COMMENT "Drawing the icon and packing it into vemla.ico"
  VERBATIM)
add_custom_target(vemla_ico DEPENDS ${VEMLA_ICO})

# The resource script names the icon by its full path in the build folder.
enable_language(RC)
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/vemla.rc.in ${CMAKE_BINARY_DIR}/vemla.rc @ONLY)
set_source_files_properties(${CMAKE_BINARY_DIR}/vemla.rc PROPERTIES OBJECT_DEPENDS ${VEMLA_ICO})
foreach(program vemla vemla-headless)
  if(TARGET ${program})
    target_sources(${program} PRIVATE ${CMAKE_BINARY_DIR}/vemla.rc)
    add_dependencies(${program} vemla_ico)
  endif()
endforeach()

if(NOT TARGET vemla)
  return()
endif()

# The folder as a player gets it: the programs (stripped), SDL2's DLL and the licence, with the
# CR LF line ends that Windows' Notepad wants.
file(READ ${PROJECT_SOURCE_DIR}/COPYING licence)
string(REPLACE "\n" "\r\n" licence "${licence}")
file(WRITE ${CMAKE_BINARY_DIR}/COPYING.txt "${licence}")
set(stage ${CMAKE_BINARY_DIR}/Vemla)
set(strip ${PROJECT_SOURCE_DIR}/packaging/windows/strip-pe.sh)
set(VEMLA_PACKAGE_BASE vemla-${PROJECT_VERSION}-windows-x64)
add_custom_command(
  OUTPUT ${stage}/vemla.exe ${stage}/vemla-headless.exe ${stage}/SDL2.dll ${stage}/COPYING.txt
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}
  COMMAND bash ${strip} ${CMAKE_STRIP} $<TARGET_FILE:vemla> ${stage}/vemla.exe
  COMMAND bash ${strip} ${CMAKE_STRIP} $<TARGET_FILE:vemla-headless> ${stage}/vemla-headless.exe
  COMMAND bash ${strip} ${CMAKE_STRIP} $<TARGET_FILE:SDL2::SDL2> ${stage}/SDL2.dll
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/COPYING.txt ${stage}/COPYING.txt
  # The zip and the installer keep the files' modes and times: the release's own.
  COMMAND bash ${PROJECT_SOURCE_DIR}/packaging/reproducible-tree.sh ${stage}
  DEPENDS vemla vemla-headless ${CMAKE_BINARY_DIR}/COPYING.txt ${strip}
    ${PROJECT_SOURCE_DIR}/packaging/reproducible-tree.sh
  COMMENT "Gathering the Windows programs in Vemla/"
  VERBATIM)

find_program(VEMLA_ZIP zip REQUIRED)  # for zip-tree.sh
set(VEMLA_ZIP_FILE ${CMAKE_BINARY_DIR}/${VEMLA_PACKAGE_BASE}.zip)
add_custom_command(
  OUTPUT ${VEMLA_ZIP_FILE}
  # The folder Vemla/ inside, in an order and with times that make the same bytes every time.
  COMMAND bash ${PROJECT_SOURCE_DIR}/packaging/zip-tree.sh ${VEMLA_ZIP_FILE} Vemla
  DEPENDS ${stage}/vemla.exe ${stage}/vemla-headless.exe ${stage}/SDL2.dll ${stage}/COPYING.txt
    ${PROJECT_SOURCE_DIR}/packaging/zip-tree.sh
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  COMMENT "Packing ${VEMLA_PACKAGE_BASE}.zip"
  VERBATIM)

find_program(VEMLA_MAKENSIS makensis REQUIRED)
set(VEMLA_INSTALLER ${CMAKE_BINARY_DIR}/${VEMLA_PACKAGE_BASE}-setup.exe)
add_custom_command(
  OUTPUT ${VEMLA_INSTALLER}
  COMMAND ${VEMLA_MAKENSIS} -V2 -INPUTCHARSET UTF8 -DVERSION=${PROJECT_VERSION} -DSTAGE=${stage}
    -DICON=${VEMLA_ICO} -DOUTFILE=${VEMLA_INSTALLER}
    ${PROJECT_SOURCE_DIR}/packaging/windows/vemla.nsi
  DEPENDS ${stage}/vemla.exe ${stage}/vemla-headless.exe ${stage}/SDL2.dll ${stage}/COPYING.txt
    ${VEMLA_ICO} ${PROJECT_SOURCE_DIR}/packaging/windows/vemla.nsi
  COMMENT "Making the installer ${VEMLA_PACKAGE_BASE}-setup.exe"
  VERBATIM)
add_custom_target(windows_packages ALL DEPENDS ${VEMLA_ZIP_FILE} ${VEMLA_INSTALLER})
