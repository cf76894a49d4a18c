# The icons are drawn by the game's own interpreter, so a build for another machine (Windows,
# arm64) needs a vemla-headless that runs on this one: VEMLA_NATIVE_HEADLESS (scripts/windows-build
# and scripts/release build one). A native build draws them with its own.
if(CMAKE_CROSSCOMPILING)
  set(VEMLA_NATIVE_HEADLESS "" CACHE FILEPATH "A vemla-headless built for this machine, to draw the icon")
  if(NOT EXISTS "${VEMLA_NATIVE_HEADLESS}")
    message(FATAL_ERROR "A cross build draws its icon with a vemla-headless built for this "
      "machine: give its path as -DVEMLA_NATIVE_HEADLESS=... (scripts/windows-build does).")
  endif()
  set(VEMLA_ICON_TOOL_COMMAND ${VEMLA_NATIVE_HEADLESS})
else()
  set(VEMLA_ICON_TOOL_COMMAND vemla-headless)
endif()
