// The page's words for a file the player loads that is not a saved game.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "save/progress_file.hpp"

namespace vemla::frontends::web {

// Why the file is refused, to follow "NAME was not loaded: "; none for a saved game. size is the
// file's length in bytes, which a browser counts past what a 32-bit size_t holds.
std::optional<std::string> refusal_reason(save::ProgressFileFlaw flaw, std::uint64_t size);

}  // namespace vemla::frontends::web
