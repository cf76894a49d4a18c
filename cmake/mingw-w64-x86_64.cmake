# Cross build for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64-win32).
# The win32-threads variant: the game starts no thread, so it needs no winpthread. The programs
# carry the C++ library and libgcc inside them, and need no DLL but Windows' own and SDL2's.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VEMLA_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VEMLA_MINGW_TRIPLE}-gcc-win32)
set(CMAKE_CXX_COMPILER ${VEMLA_MINGW_TRIPLE}-g++-win32)
set(CMAKE_RC_COMPILER ${VEMLA_MINGW_TRIPLE}-windres)

# Libraries and headers come from the toolchain and from the folders given as CMAKE_FIND_ROOT_PATH
# (where scripts/windows-build installs the libraries it builds); programs run are this machine's.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${VEMLA_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No link time in the PE header (it reads 0), so that the same sources give the same programs and
# DLLs, the libraries' too: scripts/windows-build builds them with this file.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--no-insert-timestamp")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -Wl,--no-insert-timestamp")
