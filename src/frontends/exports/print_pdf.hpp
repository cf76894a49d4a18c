// The printed page as a PDF, drawn with cairo in the font fontconfig finds for the layout.
#pragma once

#include <cstdint>
#include <vector>

#include "frontends/exports/print_layout.hpp"
#include "frontends/shared/result.hpp"

namespace vemla::frontends::exports {

// The file's bytes, or why none could be made.
Result<std::vector<std::uint8_t>> build_pdf_file(const PrintLayout& layout);

// Frees what cairo and fontconfig keep for the rest of the process once a font has been looked
// up, so that a leak check sees only the program's own memory. Call it when no PDF is being made
// and none will be made afterwards: at the end of the program.
void release_print_fonts();

}  // namespace vemla::frontends::exports
