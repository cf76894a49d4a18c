/*
 * Maps each flaw found in a loaded file to the end of a sentence for the player; only the
 * wrong-size answer uses the length, with its limits taken from the save code's constants.
 */
#include "frontends/web/loaded_file.hpp"

namespace vemla::frontends::web {

std::optional<std::string> refusal_reason(save::ProgressFileFlaw flaw, std::uint64_t size) {
  using save::ProgressFileFlaw;
  switch (flaw) {
    case ProgressFileFlaw::none:
      return std::nullopt;
    case ProgressFileFlaw::wrong_size:
      // A size of 0 reads "it is empty", 7 reads "it is 7 bytes long".
      return (size == 0 ? std::string("it is empty")
                        : "it is " + std::to_string(size) + " bytes long") +
             ", and a saved game is " + std::to_string(save::kSmallestProgressFile) + " to " +
             std::to_string(save::kLargestProgressFile) + " bytes";
    case ProgressFileFlaw::wrong_line_ends:
      return "its lines do not end in CR LF where a saved game's two lines end";
    case ProgressFileFlaw::stray_cell_byte:
      return "its first line holds other bytes than the letters and empty cells of a saved game";
    case ProgressFileFlaw::bad_cursor_cell:
      return "its second line is not a cell number from 1 to 125";
    case ProgressFileFlaw::no_letters:
      return "every cell in it is empty, so there is no game to continue";
  }
  // Reached only by a value outside the cases above.
  return std::nullopt;
}

}  // namespace vemla::frontends::web
