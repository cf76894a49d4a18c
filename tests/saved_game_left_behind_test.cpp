// The line for a saved game left in the folder the window was started in, from before the game
// kept its files in one place.
#include "frontends/shared/saved_game_left_behind.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_folder.hpp"

namespace vemla::frontends {
namespace {

TEST(SavedGameLeftBehind, IsToldOnlyWhenTheDataFolderHasNone) {
  testing::TempFolder folder;
  const std::filesystem::path data = folder / "data";
  const std::filesystem::path here = folder / "here";
  std::filesystem::create_directories(data);
  std::filesystem::create_directories(here);
  const std::string name = testing::kSaveName;
  EXPECT_EQ(saved_game_left_behind(data, here, name), std::nullopt) << "no saved game anywhere";
  folder.put("here/" + name, "A");
  const std::string line = saved_game_left_behind(data, here, name).value_or("(no line)");
  EXPECT_NE(line.find((here / name).string() + " is a saved game"), std::string::npos) << line;
  EXPECT_NE(line.find("start vemla --save-dir . in " + here.string()), std::string::npos) << line;
  EXPECT_EQ(line.find('\n'), std::string::npos) << "one line";
  EXPECT_EQ(saved_game_left_behind(data, data, name), std::nullopt) << "started in the data folder";
  folder.put("data/" + name, "B");
  EXPECT_EQ(saved_game_left_behind(data, here, name), std::nullopt)
      << "the data folder has its own";
}

}  // namespace
}  // namespace vemla::frontends
