// The player's data folder: where the rule puts it, how it is made, and a game saved there when
// its own folder refused the save, never over a game that is there.
#include "frontends/shared/data_folder.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "frontends/shared/save_elsewhere.hpp"
#include "platform/files.hpp"
#include "support/temp_folder.hpp"

namespace vemla::frontends {
namespace {

namespace fs = std::filesystem;
using testing::kSaveName;

// Builds a lookup that needs no real environment variables. The lambda keeps its own copy of the
// map, so it may outlive the argument. An empty value comes back as nullopt, just like a missing
// one.
Environment environment_of(std::map<std::string, std::string> variables) {
  return [variables](const char* name) -> std::optional<fs::path> {
    const auto found = variables.find(name);
    if (found == variables.end() || found->second.empty()) return std::nullopt;
    return fs::path(found->second);
  };
}

struct RuleCase {
  const char* what;
  std::map<std::string, std::string> variables;
  const char* folder;  // nullptr: none, and the launcher's words say why
};

const RuleCase kRuleCases[] = {
    {"XDG_DATA_HOME", {{"XDG_DATA_HOME", "/d/data"}, {"HOME", "/h"}}, "/d/data/vemla"},
    {"HOME alone", {{"HOME", "/h"}}, "/h/.local/share/vemla"},
    {"a relative XDG_DATA_HOME is ignored",
     {{"XDG_DATA_HOME", "data"}, {"HOME", "/h"}},
     "/h/.local/share/vemla"},
    {"an empty XDG_DATA_HOME is ignored",
     {{"XDG_DATA_HOME", ""}, {"HOME", "/h"}},
     "/h/.local/share/vemla"},
    {"a relative HOME", {{"HOME", "h"}}, nullptr},
    {"neither", {}, nullptr},
};

TEST(DataFolder, FollowsTheXdgRule) {
  for (const RuleCase& c : kRuleCases) {
    const Result<fs::path> found = data_folder(environment_of(c.variables));
    if (c.folder == nullptr) {
      // The message reads *found only when the assertion fails, which is just when there is a
      // value to read.
      ASSERT_FALSE(found) << c.what << ": " << *found;
      EXPECT_EQ(found.reason(),
                "neither XDG_DATA_HOME nor HOME is an absolute path, so there is no folder for "
                "the game's files")
          << c.what;
    } else {
      ASSERT_TRUE(found) << c.what << ": " << found.reason();
      EXPECT_EQ(*found, fs::path(c.folder)) << c.what;
    }
  }
}

TEST(DataFolder, IsMadeForThePlayerAloneWhereItIsMissing) {
  const testing::TempFolder home;
  // Wide open on purpose: the new folders must not take over these permissions, and this one,
  // already there, must keep them.
  fs::permissions(home.path(), fs::perms::all);
  const Environment environment = environment_of({{"HOME", home.path().string()}});
  const Result<fs::path> made = make_data_folder(environment);
  ASSERT_TRUE(made) << made.reason();
  ASSERT_EQ(*made, home / ".local/share/vemla");
  // Each folder made on the way down is checked, not the last one alone; owner_all is mode 0700.
  for (const char* folder : {".local", ".local/share", ".local/share/vemla"}) {
    EXPECT_EQ(fs::status(home / folder).permissions(), fs::perms::owner_all) << folder;
  }
  EXPECT_EQ(fs::status(home.path()).permissions(), fs::perms::all) << "a folder there changed";
  // The second call finds the folder in place and must succeed with the same path.
  const Result<fs::path> again = make_data_folder(environment);
  ASSERT_TRUE(again) << "made twice: " << again.reason();
  EXPECT_EQ(*again, *made) << "made twice";

  const testing::TempFolder blocked;
  // A plain file called .local blocks the way down. The reason must still name the whole folder
  // that was wanted, not the part in the way.
  blocked.put(".local", "a file where a folder should be");
  const Result<fs::path> refused =
      make_data_folder(environment_of({{"HOME", blocked.path().string()}}));
  ASSERT_FALSE(refused) << *refused;
  EXPECT_TRUE(refused.reason().starts_with("cannot use the folder " +
                                           (blocked / ".local/share/vemla").string()))
      << refused.reason();
}

// Sets the current cell as well as the letter, because the progress file holds both.
puzzle::Board board_with(char letter, int cell) {
  puzzle::Board board;
  board.set_letter(cell, letter);
  board.current_cell = cell;
  return board;
}

// Spells out the expected bytes by hand, apart from the code that writes them: 125 bytes of 0xFF
// with the letter at cell - 1, a line end, then the cell number between spaces. For K in cell 7
// the letter is at index 6 and the last line is " 7 ".
std::string progress_file_of(char letter, int cell) {
  std::string bytes(125, '\xFF');
  bytes[static_cast<std::size_t>(cell - 1)] = letter;
  return bytes + "\r\n " + std::to_string(cell) + " \r\n";
}

// Saves twice into one folder: the first game takes the usual name, the second must get another
// name there and leave the first file's bytes alone.
TEST(SaveElsewhere, GoesUnderTheProgressFilesNameOrBesideAGameThere) {
  const testing::TempFolder data;
  const Result<fs::path> first = save_elsewhere(data.path(), board_with('K', 7));
  ASSERT_TRUE(first) << first.reason();
  ASSERT_EQ(*first, data / kSaveName);
  EXPECT_EQ(data.get(kSaveName), progress_file_of('K', 7));

  const Result<fs::path> second = save_elsewhere(data.path(), board_with('L', 9));
  ASSERT_TRUE(second) << second.reason();
  EXPECT_EQ(data.get(kSaveName), progress_file_of('K', 7)) << "the game there was saved over";
  EXPECT_EQ(second->parent_path(), data.path());
  EXPECT_TRUE(second->filename().string().starts_with("vemla8-2")) << *second;
  EXPECT_EQ(data.get(second->filename().string()), progress_file_of('L', 9));
}

TEST(SaveElsewhere, GoesBesideAGameThatPlaysThereWithoutAFileYet) {
  const testing::TempFolder data;
  // Stays in scope to the end of the test, so the claim is held while save_elsewhere picks a name.
  // There is a lock but no saved game yet, so looking for an existing file would not be enough to
  // notice the other game.
  platform::Files playing(data.path());
  ASSERT_EQ(playing.claim(kSaveName).lock, platform::os::FileLock::State::held);
  const Result<fs::path> saved = save_elsewhere(data.path(), board_with('M', 3));
  ASSERT_TRUE(saved) << saved.reason();
  EXPECT_NE(saved->filename(), kSaveName);
  EXPECT_FALSE(data.has(kSaveName));
}

// The folder "missing" is never made, so the save fails in the system, and the reason must end in
// the system's own words for it.
TEST(SaveElsewhere, SaysWhyAFolderRefusedIt) {
  const testing::TempFolder data;
  const Result<fs::path> refused = save_elsewhere(data / "missing", board_with('N', 1));
  ASSERT_FALSE(refused) << *refused;
  EXPECT_TRUE(refused.reason().ends_with("No such file or directory")) << refused.reason();
}

}  // namespace
}  // namespace vemla::frontends
