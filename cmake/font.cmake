# The code page 437 text font: Unifont's 8x16 glyphs, converted to a C++ table at build time.
find_file(VEMLA_UNIFONT_HEX unifont.hex PATHS /usr/share/unifont NO_DEFAULT_PATH)
if(NOT VEMLA_UNIFONT_HEX)
  message(FATAL_ERROR
    "unifont.hex not found in /usr/share/unifont: install the Debian package `unifont` "
    "(apt-get install unifont), which gives the 8x16 glyphs of the text font.")
endif()

set(VEMLA_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
file(MAKE_DIRECTORY ${VEMLA_GENERATED_DIR})
set(VEMLA_FONT_SOURCE ${VEMLA_GENERATED_DIR}/cp437_font.cpp)

add_executable(cp437_from_unifont ${PROJECT_SOURCE_DIR}/tools/font/cp437_from_unifont.cpp)
target_include_directories(cp437_from_unifont PRIVATE ${PROJECT_SOURCE_DIR}/src)
add_custom_command(
  OUTPUT ${VEMLA_FONT_SOURCE}
  COMMAND cp437_from_unifont ${VEMLA_UNIFONT_HEX} ${VEMLA_FONT_SOURCE}
  DEPENDS cp437_from_unifont ${VEMLA_UNIFONT_HEX}
  COMMENT "Converting the code page 437 glyphs of Unifont"
  VERBATIM)
