// Ctrl+P in the window: the puzzle with the letters on the screen, printed on one page as a PDF
// in the game's folder.
#pragma once

#include <ctime>
#include <filesystem>
#include <string>

#include "frontends/exports/print_layout.hpp"
#include "frontends/shared/result.hpp"
#include "puzzle/board.hpp"

namespace vemla::frontends::sdl {

// A new file every time, named for the hour ("vemla8-20250601-142233.pdf", then "-2", ...):
// nothing already in the folder is ever written over. The new PDF, or why not, naming the file
// where there is one.
Result<std::filesystem::path> print_letters(const puzzle::Board& board,
                                            const std::filesystem::path& folder,
                                            exports::Paper paper, const std::tm& now);

// US letter where the locale's territory prints on it (the United States and Canada), A4
// elsewhere; `locale` is the first of LC_ALL, LC_PAPER and LANG that is set.
exports::Paper paper_for_locale(std::string_view locale);

}  // namespace vemla::frontends::sdl
