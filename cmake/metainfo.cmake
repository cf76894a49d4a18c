# Fills the metainfo template: cmake -DTEMPLATE=in -DRELEASES=file -DOUT=out
#   -DVEMLA_APPSTREAM_ID=id -DVEMLA_HOMEPAGE=url -P metainfo.cmake
file(READ "${RELEASES}" VEMLA_RELEASES)
string(STRIP "${VEMLA_RELEASES}" VEMLA_RELEASES)
set(VEMLA_RELEASES "    ${VEMLA_RELEASES}")
configure_file("${TEMPLATE}" "${OUT}" @ONLY)
