// What a session's end would lose, as the game stands at each key: the letters on the screen
// during play, once they are not those that play began with.
#include "frontends/shared/unsaved_letters.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/scripted_host.hpp"
#include "support/temp_folder.hpp"

namespace vemla::frontends {
namespace {

namespace fs = std::filesystem;
using testing::kSaveName;

// A host that notes the game at every key it is asked for, as the window does.
class WatchingHost : public testing::ScriptedHost {
 public:
  std::optional<platform::HostKey> next_key(bool wait) override {
    if (game != nullptr) unsaved.note(*game);
    return ScriptedHost::next_key(wait);
  }
  const app::Game* game = nullptr;
  UnsavedLetters unsaved;
};

const std::string kSavedGame = "QR" + std::string(123, '\xFF') + "\r\n 2 \r\n";

struct Case {
  const char* what;
  const char* keys;      // then the script ends, with the game waiting for the next key
  bool saved_game;       // the folder holds kSavedGame
  const char* at_stake;  // the letters of cells 1 and 2 at stake, or nullptr for none
  int cursor = 1;
};

const Case kCases[] = {
    {"the title", "", false, nullptr},
    {"play without letters", "x", false, nullptr},
    {"a letter typed", "xA", false, "A.", 1},
    {"a letter typed and erased", "xA ", false, nullptr},
    {"the solution panel", "xA\\", false, "A.", 1},
    {"the save prompt", "xA\x1b", false, "A.", 1},
    {"the Continue prompt shows the saved letters", "x", true, nullptr},
    {"the saved game continued", "xc", true, nullptr},
    {"the saved game continued and changed", "xcS", true, "QS", 2},
    {"the saved game renewed", "xr", true, nullptr},
    {"the saved game renewed and typed again", "xrQ", true, "Q.", 1},
};

TEST(UnsavedLetters, AreTheLettersOfPlayThatTheFileDoesNotHave) {
  for (const Case& c : kCases) {
    const testing::TempFolder folder;
    if (c.saved_game) folder.put(kSaveName, kSavedGame);
    WatchingHost host;
    host.type(c.keys);
    platform::Pc pc(host, folder.path());
    app::Game game(pc);
    host.game = &game;
    game.run();
    const std::optional<puzzle::Board>& at_stake = host.unsaved.at_stake();
    if (c.at_stake == nullptr) {
      EXPECT_FALSE(at_stake.has_value()) << c.what;
      continue;
    }
    ASSERT_TRUE(at_stake.has_value()) << c.what;
    std::string first_two;
    for (int cell = 1; cell <= 2; ++cell) {
      const char letter = at_stake->letter(cell);
      first_two += letter == 0 ? '.' : letter;
    }
    EXPECT_EQ(first_two, c.at_stake) << c.what;
    EXPECT_EQ(at_stake->current_cell, c.cursor) << c.what;
  }
}

TEST(UnsavedLetters, AfterAFailedSaveAreStillAtStake) {
  const testing::TempFolder folder;
  fs::create_directory(folder / kSaveName);
  WatchingHost host;
  host.type("xB\x1by");
  platform::Pc pc(host, folder.path());
  app::Game game(pc);
  host.game = &game;
  game.run();
  ASSERT_EQ(game.waiting_for(), app::WaitingFor::not_saved);
  ASSERT_TRUE(host.unsaved.at_stake().has_value());
  EXPECT_EQ(host.unsaved.at_stake()->letter(1), 'B');
}

}  // namespace
}  // namespace vemla::frontends
