// The crossword as an ipuz file (version 2, kind crossword): the open JSON format that newer
// crossword apps and tools read.
#pragma once

#include <string>

#include "frontends/exports/squares.hpp"

namespace vemla::frontends::exports {

// The whole file as UTF-8 JSON text. With with_saved, the player's letters go in "saved".
std::string build_ipuz_file(const Letters& letters, bool with_saved);

}  // namespace vemla::frontends::exports
