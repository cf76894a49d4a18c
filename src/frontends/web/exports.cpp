// The page's exports: the .puz and .ipuz downloads and the print view, made by the same code as
// vemla-headless's exports, from a progress file that the page puts in a folder of its own.
#include <emscripten.h>

#include <cstdint>
#include <string>
#include <vector>

#include "frontends/exports/ipuz_file.hpp"
#include "frontends/exports/print_layout.hpp"
#include "frontends/exports/print_svg.hpp"
#include "frontends/exports/progress_letters.hpp"
#include "frontends/exports/puz_file.hpp"

namespace {

using namespace vemla::frontends::exports;

// The page writes the stored progress file here before it asks for an export; the game's own
// folder is left alone, so an export never changes what the game will save.
constexpr const char* kExportFolder = "/vemla-export";

// Kinds of export, as page.js asks for them.
enum Kind { kPuz = 0, kIpuz = 1, kPrintView = 2 };

std::vector<std::uint8_t> result;

}  // namespace

extern "C" {
// Makes one export; its bytes stay at vemla_export_data() until the next call. paper: 0 for A4,
// 1 for US letter (the print view only).
EMSCRIPTEN_KEEPALIVE int vemla_export(int kind, int paper) {
  const Letters letters = read_progress_letters(kExportFolder);
  result.clear();
  if (kind == kPuz) {
    result = build_puz_file(letters);
  } else {
    const std::string text = kind == kIpuz
                                 ? build_ipuz_file(letters, true)
                                 : print_view_markup(make_print_layout(
                                       {paper == 1 ? Paper::letter : Paper::a4, letters, false}));
    result.assign(text.begin(), text.end());
  }
  return static_cast<int>(result.size());
}
EMSCRIPTEN_KEEPALIVE const std::uint8_t* vemla_export_data() { return result.data(); }
EMSCRIPTEN_KEEPALIVE const char* vemla_export_folder() { return kExportFolder; }
}
