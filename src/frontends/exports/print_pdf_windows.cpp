// The Windows build has no cairo, so it makes no PDF; the .puz and .ipuz exports are there.
#include "frontends/exports/print_pdf.hpp"

namespace vemla::frontends::exports {

Result<std::vector<std::uint8_t>> build_pdf_file(const PrintLayout&) {
  return Failed{"this Windows build makes no PDF (it has no cairo); the Linux build does"};
}

void release_print_fonts() {}

}  // namespace vemla::frontends::exports
