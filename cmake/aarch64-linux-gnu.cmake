# Cross build for 64-bit ARM Linux (arm64) with Debian's own cross toolchain
# (crossbuild-essential-arm64) and Debian's arm64 libraries, installed beside this machine's
# (dpkg --add-architecture arm64): headers in /usr/include, libraries in /usr/lib/aarch64-linux-gnu.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config)

# The Debian package's architecture; dpkg-shlibdeps reads the arm64 libraries' own dependency
# information (CPack runs it with DEB_HOST_ARCH=arm64, which scripts/release sets).
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
