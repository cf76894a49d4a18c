// The words of the web page's live region, read from the game's state where it waits: the clue
// and the cell in play, the questions, the solution's answer, the farewell.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "frontends/web/spoken.hpp"
#include "platform/pc.hpp"
#include "support/scripted_host.hpp"
#include "support/temp_folder.hpp"

namespace vemla::frontends::web {
namespace {

using platform::HostKey;
namespace scan = platform::scan;

// Escape goes in as the typed character 27, while the arrows have no character and go in by scan
// code.
constexpr HostKey kEsc = HostKey::typed(27);
constexpr HostKey kDown = HostKey::extended_key(scan::kDown);
constexpr HostKey kRight = HostKey::extended_key(scan::kRight);

HostKey typed(char c) { return HostKey::typed(static_cast<std::uint8_t>(c)); }

// What the live region says once the game has used the keys and waits for the next one.
std::string spoken_after(std::initializer_list<HostKey> keys, const testing::TempFolder& folder) {
  // The script holds only these keys: once they are used up, run() comes back with the game still
  // at the point where it wanted another, and that state is what gets read. Each call builds its
  // own host, Pc and game, so the folder alone carries anything from one call to the next.
  testing::ScriptedHost host(keys);
  platform::Pc pc(host, folder.path());
  app::Game game(pc);
  game.run();
  return spoken_state(game);
}

TEST(WebSpoken, SaysWhereTheGameWaits) {
  const auto x = typed('x');
  struct Case {
    std::string_view what;
    // The list does not own its keys. The array behind it lives as long as `cases` because the
    // braces there initialize this member directly; a Case filled in elsewhere and copied here
    // would point at keys already gone.
    std::initializer_list<HostKey> keys;
    std::string_view spoken;
  };
  // The first x only answers the title's "Press any key", so column 3 is still empty after it.
  // Typing s leaves the cursor in place; Right then reaches column 4. For 2 Down, ] turns 1 Across
  // into 1 Down, + goes on to 2 Down, and the backslash shows EAT.
  const Case cases[] = {
      {"the title", {}, "The KESTRAVON Crossword, VOL I - 8, April 3, 1995. Press any key."},
      {"the first clue and cell", {x}, "1 Across: Bench. Row 1, column 3: empty."},
      {"a letter typed", {x, typed('s')}, "1 Across: Bench. Row 1, column 3: S."},
      {"a move to the next cell",
       {x, typed('s'), kRight},
       "1 Across: Bench. Row 1, column 4: empty."},
      {"a move down a row", {x, kDown}, "1 Across: Bench. Row 2, column 3: empty."},
      {"the next clue, the cursor where it was",
       {x, typed('+')},
       "5 Across: On top of. Row 1, column 3: empty."},
      {"the other direction", {x, typed(']')}, "1 Down: Afternoon nap. Row 1, column 3: empty."},
      {"the solution of an Across clue",
       {x, typed('\\')},
       "The solution is shown. 1 Across: SEAT. Any key closes it."},
      {"the solution of a Down clue",
       {x, typed(']'), typed('+'), typed('\\')},
       "The solution is shown. 2 Down: EAT. Any key closes it."},
      {"the save prompt", {x, kEsc}, "Want to save? Y or N."},
  };
  for (const Case& c : cases) {
    // A new folder for each case, or a game saved in one could bring up the continue question in
    // the next.
    const testing::TempFolder folder;
    EXPECT_EQ(spoken_after(c.keys, folder), c.spoken) << c.what;
  }
}

// The three runs share one folder and depend on their order: the first saves with y, the second
// finds that game and is asked about it, the third continues it with c and leaves with n.
TEST(WebSpoken, SaysTheContinuePromptAndTheFarewell) {
  const testing::TempFolder folder;
  EXPECT_EQ(spoken_after({typed('x'), typed('q'), kEsc, typed('y')}, folder).substr(0, 24),
            "The KESTRAVON Crossword,");
  EXPECT_EQ(spoken_after({typed('x')}, folder),
            "A saved game: want to continue it or renew the grid? C or R.");
  const std::string farewell = spoken_after({typed('x'), typed('c'), kEsc, typed('n')}, folder);
  EXPECT_NE(farewell.find("Published Every Monday, by, Ambrelquist"), std::string::npos)
      << farewell;
  EXPECT_NE(farewell.find("Your Comments Are Welcome. Any key plays again."), std::string::npos)
      << farewell;
  // Looks for each of the three bytes singly, as code page 437 has them: a shade, a horizontal and
  // a vertical double line. They are drawing, not words to be read aloud.
  EXPECT_EQ(farewell.find_first_of("\xB2\xCD\xBA"), std::string::npos)
      << "shades or frame lines in: " << farewell;
}

}  // namespace
}  // namespace vemla::frontends::web
