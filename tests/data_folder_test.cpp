// The one folder of the player's files, from the environment as each system names it, and the
// line for a saved game left in the folder the game was started in.
#include "frontends/shared/data_folder.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "frontends/shared/window_settings.hpp"
#include "support/temp_folder.hpp"

namespace vemla::frontends {
namespace {

using Environment = std::map<std::string, std::string>;

std::function<const char*(const char*)> lookup(const Environment& environment) {
  return [&environment](const char* name) -> const char* {
    const auto found = environment.find(name);
    return found == environment.end() ? nullptr : found->second.c_str();
  };
}

TEST(DataFolder, FollowsEachSystemsRules) {
  struct Case {
    const char* what;
    FolderRules rules;
    Environment environment;
    std::string folder;   // "" when there is none
    std::string problem;  // part of the reason, when there is none
  };
  const Case cases[] = {
      {"XDG_DATA_HOME",
       FolderRules::xdg,
       {{"XDG_DATA_HOME", "/d"}, {"HOME", "/h"}},
       "/d/vemla",
       ""},
      {"HOME", FolderRules::xdg, {{"HOME", "/h"}}, "/h/.local/share/vemla", ""},
      {"a relative XDG_DATA_HOME",
       FolderRules::xdg,
       {{"XDG_DATA_HOME", "d"}, {"HOME", "/h"}},
       "/h/.local/share/vemla",
       ""},
      {"an option for XDG_DATA_HOME",
       FolderRules::xdg,
       {{"XDG_DATA_HOME", "-v"}, {"HOME", "/h"}},
       "/h/.local/share/vemla",
       ""},
      {"an empty XDG_DATA_HOME",
       FolderRules::xdg,
       {{"XDG_DATA_HOME", ""}, {"HOME", "/h"}},
       "/h/.local/share/vemla",
       ""},
      {"neither", FolderRules::xdg, {}, "", "neither XDG_DATA_HOME nor HOME is an absolute path"},
      {"a relative HOME", FolderRules::xdg, {{"HOME", "h"}}, "", "neither XDG_DATA_HOME nor HOME"},
      {"an empty HOME", FolderRules::xdg, {{"HOME", ""}}, "", "neither XDG_DATA_HOME nor HOME"},
      // Paths of this system stand in for Windows' own.
      {"APPDATA", FolderRules::windows, {{"APPDATA", "/a"}, {"HOME", "/h"}}, "/a/vemla", ""},
      {"no APPDATA",
       FolderRules::windows,
       {{"HOME", "/h"}, {"XDG_DATA_HOME", "/d"}},
       "",
       "APPDATA is not a full path"},
  };
  for (const Case& c : cases) {
    const DataFolder found = data_folder(lookup(c.environment), c.rules);
    EXPECT_EQ(found.path, std::filesystem::path(c.folder)) << c.what;
    if (c.folder.empty()) {
      EXPECT_NE(found.problem.find(c.problem), std::string::npos)
          << c.what << ": " << found.problem;
    } else {
      EXPECT_EQ(found.problem, "") << c.what;
    }
  }
}

TEST(DataFolder, TheWindowsSettingsLiveInIt) {
  const Environment environment{{"APPDATA", "/a"}, {"HOME", "/h"}};
  EXPECT_EQ(window_settings_path(lookup(environment), FolderRules::windows),
            std::filesystem::path("/a/vemla/vemla.ini"));
  EXPECT_EQ(window_settings_path(lookup({}), FolderRules::windows), std::nullopt);
}

TEST(DataFolder, IsMadeWithItsParentsOrSaysWhyNot) {
  testing::TempFolder folder;
  EXPECT_EQ(make_data_folder(folder / "share" / "vemla"), "");
  EXPECT_TRUE(std::filesystem::is_directory(folder / "share" / "vemla"));
  EXPECT_EQ(make_data_folder(folder / "share" / "vemla"), "") << "a second time";
  folder.put("plain", "");
  const std::string problem = make_data_folder(folder / "plain" / "vemla");
  EXPECT_NE(problem.find("cannot use the folder " + (folder / "plain" / "vemla").string()),
            std::string::npos)
      << problem;
}

TEST(DataFolder, ASavedGameLeftInTheCurrentFolderIsToldOnlyWhenTheDataFolderHasNone) {
  testing::TempFolder folder;
  const std::filesystem::path data = folder / "data";
  const std::filesystem::path here = folder / "here";
  std::filesystem::create_directories(data);
  std::filesystem::create_directories(here);
  const std::string name = testing::kSaveName;
  EXPECT_EQ(saved_game_left_behind(data, here, name), "") << "no saved game anywhere";
  folder.put("here/" + name, "A");
  const std::string line = saved_game_left_behind(data, here, name);
  EXPECT_NE(line.find((here / name).string() + " is a saved game"), std::string::npos) << line;
  EXPECT_NE(line.find("start vemla --save-dir . in " + here.string()), std::string::npos) << line;
  EXPECT_EQ(line.find('\n'), std::string::npos) << "one line";
  EXPECT_EQ(saved_game_left_behind(data, data, name), "") << "started in the data folder";
  folder.put("data/" + name, "B");
  EXPECT_EQ(saved_game_left_behind(data, here, name), "") << "the data folder has its own";
}

}  // namespace
}  // namespace vemla::frontends
