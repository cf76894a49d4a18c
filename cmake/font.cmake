# The code page 437 text font: Unifont's 8x16 glyphs, converted to a C++ table at build time.
# It is a file of the build machine, also when the build is for another (the browser).
find_file(VEMLA_UNIFONT_HEX unifont.hex PATHS /usr/share/unifont NO_DEFAULT_PATH
  NO_CMAKE_FIND_ROOT_PATH)
if(NOT VEMLA_UNIFONT_HEX)
  message(FATAL_ERROR
    "unifont.hex not found in /usr/share/unifont: install the Debian package `unifont` "
    "(apt-get install unifont), which gives the 8x16 glyphs of the text font.")
endif()

set(VEMLA_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
file(MAKE_DIRECTORY ${VEMLA_GENERATED_DIR})
set(VEMLA_FONT_SOURCE ${VEMLA_GENERATED_DIR}/cp437_font.cpp)

if(CMAKE_CROSSCOMPILING)
  # The converter runs during the build, so it is built for this machine with its own compiler.
  include(ExternalProject)
  set(font_tool_dir ${CMAKE_BINARY_DIR}/host-tools/font)
  set(font_tool ${font_tool_dir}/cp437_from_unifont)
  ExternalProject_Add(cp437_from_unifont_host
    SOURCE_DIR ${PROJECT_SOURCE_DIR}/tools/font
    BINARY_DIR ${font_tool_dir}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS ${font_tool})
  set(font_tool_target cp437_from_unifont_host)
else()
  add_subdirectory(${PROJECT_SOURCE_DIR}/tools/font ${CMAKE_BINARY_DIR}/tools/font)
  set(font_tool cp437_from_unifont)
  set(font_tool_target cp437_from_unifont)
endif()
add_custom_command(
  OUTPUT ${VEMLA_FONT_SOURCE}
  COMMAND ${font_tool} ${VEMLA_UNIFONT_HEX} ${VEMLA_FONT_SOURCE}
  DEPENDS ${font_tool_target} ${VEMLA_UNIFONT_HEX}
  COMMENT "Converting the code page 437 glyphs of Unifont"
  VERBATIM)
