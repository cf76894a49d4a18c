// "Solved" is said outside the picture once every cell holds the solution's letter: the last
// right letter typed says it (here in the page's live region), a wrong one anywhere keeps it
// unsaid.
#include "frontends/shared/solved.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "frontends/web/spoken.hpp"
#include "platform/pc.hpp"
#include "support/scripted_host.hpp"
#include "support/solved_grid.hpp"
#include "support/temp_folder.hpp"

namespace vemla::frontends {
namespace {

using testing::all_but_the_last;
using testing::solution_letters;

struct Ending {
  bool solved;
  std::string spoken;
};

Ending after(const std::string& progress, std::string_view keys) {
  testing::TempFolder folder;
  folder.put(testing::kSaveName, progress);
  testing::ScriptedHost host;
  host.type(keys);
  platform::Pc pc(host, folder.path());
  app::Game game(pc);
  game.run();
  return {grid_solved(game.board()), web::spoken_state(game)};
}

// The saved game that the window's and the page's tests solve with "C", then "H".
TEST(Solved, TheFixtureIsOneLetterShort) {
  std::ifstream in(VEMLA_SOURCE_DIR "/tests/support/one_letter_short.sav", std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(bytes, all_but_the_last());
}

TEST(Solved, TheLastRightLetterSolvesTheGridAndAWrongOneDoesNot) {
  ASSERT_EQ(solution_letters().back(), 'H');
  std::string one_wrong = all_but_the_last();
  one_wrong[60] = one_wrong[60] == 'A' ? 'B' : 'A';
  struct Case {
    const char* what;
    std::string progress;
    const char* keys;
    bool solved;
  };
  const Case cases[] = {
      {"124 right letters", all_but_the_last(), "xc", false},
      {"the last one typed", all_but_the_last(), "xch", true},
      {"a wrong last one", all_but_the_last(), "xcg", false},
      {"the last one typed, then erased", all_but_the_last(), "xch ", false},
      {"the last one right, another wrong", one_wrong, "xch", false},
      {"the grid renewed", all_but_the_last(), "xrh", false},
  };
  for (const Case& c : cases) {
    const Ending ending = after(c.progress, c.keys);
    EXPECT_EQ(ending.solved, c.solved) << c.what;
    EXPECT_EQ(ending.spoken.starts_with("Solved: every cell holds its letter. 1 Across"), c.solved)
        << c.what << ": " << ending.spoken;
  }
}

}  // namespace
}  // namespace vemla::frontends
