// The printed page as a PDF, drawn with cairo in the font fontconfig finds for the layout.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frontends/exports/print_layout.hpp"

namespace vemla::frontends::exports {

struct PdfFile {
  std::vector<std::uint8_t> bytes;
  std::string error;  // empty when the file was made
};

PdfFile build_pdf_file(const PrintLayout& layout);

}  // namespace vemla::frontends::exports
