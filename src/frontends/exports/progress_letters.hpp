// The player's letters for an export, from the progress file the game would continue.
#pragma once

#include <filesystem>

#include "frontends/exports/squares.hpp"

namespace vemla::frontends::exports {

// Reads folder/vemla8.sav exactly as the game does at start, with the same rules for a damaged
// file; a missing file, or one the game would not offer back, gives an empty grid.
Letters read_progress_letters(const std::filesystem::path& folder);

}  // namespace vemla::frontends::exports
