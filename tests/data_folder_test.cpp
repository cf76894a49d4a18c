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
    const DataFolder found = data_folder(environment_of(c.variables));
    if (c.folder == nullptr) {
      EXPECT_FALSE(found.folder.has_value()) << c.what << ": " << *found.folder;
      EXPECT_EQ(found.problem,
                "neither XDG_DATA_HOME nor HOME is an absolute path, so there is no folder for "
                "the game's files")
          << c.what;
    } else {
      EXPECT_EQ(found.folder, fs::path(c.folder)) << c.what;
      EXPECT_EQ(found.problem, "") << c.what;
    }
  }
}

TEST(DataFolder, IsMadeForThePlayerAloneWhereItIsMissing) {
  const testing::TempFolder home;
  fs::permissions(home.path(), fs::perms::all);
  const Environment environment = environment_of({{"HOME", home.path().string()}});
  const DataFolder made = make_data_folder(environment);
  ASSERT_EQ(made.folder, home / ".local/share/vemla") << made.problem;
  for (const char* folder : {".local", ".local/share", ".local/share/vemla"}) {
    EXPECT_EQ(fs::status(home / folder).permissions(), fs::perms::owner_all) << folder;
  }
  EXPECT_EQ(fs::status(home.path()).permissions(), fs::perms::all) << "a folder there changed";
  EXPECT_EQ(make_data_folder(environment).folder, made.folder) << "made twice";

  const testing::TempFolder blocked;
  blocked.put(".local", "a file where a folder should be");
  const DataFolder refused = make_data_folder(environment_of({{"HOME", blocked.path().string()}}));
  EXPECT_FALSE(refused.folder.has_value());
  EXPECT_TRUE(refused.problem.starts_with("cannot use the folder " +
                                          (blocked / ".local/share/vemla").string()))
      << refused.problem;
}

puzzle::Board board_with(char letter, int cell) {
  puzzle::Board board;
  board.set_letter(cell, letter);
  board.current_cell = cell;
  return board;
}

std::string progress_file_of(char letter, int cell) {
  std::string bytes(125, '\xFF');
  bytes[static_cast<std::size_t>(cell - 1)] = letter;
  return bytes + "\r\n " + std::to_string(cell) + " \r\n";
}

TEST(SaveElsewhere, GoesUnderTheProgressFilesNameOrBesideAGameThere) {
  const testing::TempFolder data;
  const SavedElsewhere first = save_elsewhere(data.path(), board_with('K', 7));
  ASSERT_EQ(first.file, data / kSaveName) << first.problem;
  EXPECT_EQ(data.get(kSaveName), progress_file_of('K', 7));

  const SavedElsewhere second = save_elsewhere(data.path(), board_with('L', 9));
  ASSERT_TRUE(second.file.has_value()) << second.problem;
  EXPECT_EQ(data.get(kSaveName), progress_file_of('K', 7)) << "the game there was saved over";
  EXPECT_EQ(second.file->parent_path(), data.path());
  EXPECT_TRUE(second.file->filename().string().starts_with("vemla8-2")) << *second.file;
  EXPECT_EQ(data.get(second.file->filename().string()), progress_file_of('L', 9));
}

TEST(SaveElsewhere, GoesBesideAGameThatPlaysThereWithoutAFileYet) {
  const testing::TempFolder data;
  platform::Files playing(data.path());
  ASSERT_EQ(playing.claim(kSaveName).lock, platform::os::FileLock::State::held);
  const SavedElsewhere saved = save_elsewhere(data.path(), board_with('M', 3));
  ASSERT_TRUE(saved.file.has_value()) << saved.problem;
  EXPECT_NE(saved.file->filename(), kSaveName);
  EXPECT_FALSE(data.has(kSaveName));
}

TEST(SaveElsewhere, SaysWhyAFolderRefusedIt) {
  const testing::TempFolder data;
  const SavedElsewhere refused = save_elsewhere(data / "missing", board_with('N', 1));
  EXPECT_FALSE(refused.file.has_value());
  EXPECT_TRUE(refused.problem.ends_with("No such file or directory")) << refused.problem;
}

}  // namespace
}  // namespace vemla::frontends
