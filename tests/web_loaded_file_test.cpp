// The page's words for a file the player loads that is no saved game: one reason for each flaw,
// the size as the browser counts it, and none for a saved game.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "frontends/web/loaded_file.hpp"

namespace vemla::frontends::web {
namespace {

using save::ProgressFileFlaw;

TEST(LoadedFile, EachFlawHasItsReason) {
  struct Case {
    ProgressFileFlaw flaw;
    std::uint64_t size;
    std::optional<std::string> reason;
  };
  const Case cases[] = {
      {ProgressFileFlaw::none, 132, std::nullopt},
      {ProgressFileFlaw::wrong_size, 0, "it is empty, and a saved game is 132 to 134 bytes"},
      {ProgressFileFlaw::wrong_size, 131,
       "it is 131 bytes long, and a saved game is 132 to 134 bytes"},
      // A browser's file may be longer than a 32-bit size_t counts.
      {ProgressFileFlaw::wrong_size, 5'000'000'000,
       "it is 5000000000 bytes long, and a saved game is 132 to 134 bytes"},
      {ProgressFileFlaw::wrong_line_ends, 133,
       "its lines do not end in CR LF where a saved game's two lines end"},
      {ProgressFileFlaw::stray_cell_byte, 133,
       "its first line holds other bytes than the letters and empty cells of a saved game"},
      {ProgressFileFlaw::bad_cursor_cell, 133,
       "its second line is not a cell number from 1 to 125"},
      {ProgressFileFlaw::no_letters, 133,
       "every cell in it is empty, so there is no game to continue"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(refusal_reason(c.flaw, c.size), c.reason)
        << "flaw " << static_cast<int>(c.flaw) << ", " << c.size << " bytes";
  }
}

}  // namespace
}  // namespace vemla::frontends::web
