# Placeholder until the font converter lands: an empty generated directory.
set(VEMLA_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
file(MAKE_DIRECTORY ${VEMLA_GENERATED_DIR})
set(VEMLA_FONT_SOURCE "")
