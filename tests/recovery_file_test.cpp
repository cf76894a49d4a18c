// The recovery file: the letters a session's end would lose, kept in the progress file's own form
// beside it, never through a link or over a file the game did not write, found again at the start,
// and removed only while it holds what this run wrote.
#include "frontends/shared/recovery_file.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "support/temp_folder.hpp"

namespace vemla::frontends {
namespace {

namespace fs = std::filesystem;
using testing::kSaveName;

const std::string kKept(kRecoveryFileName);

puzzle::Board board_with(std::string_view letters, int cursor) {
  puzzle::Board board;
  for (std::size_t i = 0; i < letters.size(); ++i) {
    if (letters[i] != '.') board.set_letter(static_cast<int>(i) + 1, letters[i]);
  }
  board.current_cell = cursor;
  return board;
}

std::string progress_file_of(std::string_view letters, int cursor) {
  std::string bytes(125, '\xFF');
  for (std::size_t i = 0; i < letters.size(); ++i) {
    if (letters[i] != '.') bytes[i] = letters[i];
  }
  return bytes + "\r\n " + std::to_string(cursor) + " \r\n";
}

TEST(RecoveryFile, KeepsTheBoardAsAProgressFileAndFindsItAgain) {
  const testing::TempFolder folder;
  const Result<std::string> kept = keep_letters(folder.path(), board_with("S.E", 104));
  ASSERT_TRUE(kept) << kept.reason();
  EXPECT_EQ(*kept, progress_file_of("S.E", 104));
  EXPECT_EQ(folder.get(kKept), *kept);
  EXPECT_EQ(folder.listing(), std::set<std::string>{kKept}) << "a temp file stayed";

  // An earlier kept game is replaced whole.
  const Result<std::string> again = keep_letters(folder.path(), board_with("..Q", 3));
  ASSERT_TRUE(again) << again.reason();
  EXPECT_EQ(folder.get(kKept), progress_file_of("..Q", 3));

  const auto written = std::chrono::system_clock::from_time_t(1'700'000'000);
  fs::last_write_time(folder / kKept, fs::file_time_type::clock::now() +
                                          (written - std::chrono::system_clock::now()));
  const std::optional<KeptGame> found = find_kept_game(folder.path());
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->bytes, progress_file_of("..Q", 3));
  EXPECT_EQ(found->progress.letters[2], 'Q');
  EXPECT_EQ(found->progress.letters[0], 0);
  EXPECT_EQ(found->progress.cursor_cell, 3);
  EXPECT_NEAR(static_cast<double>(found->kept), 1'700'000'000.0, 1.0);
}

// What may lie under the name, and what keeping and finding make of it.
struct NameCase {
  const char* what;
  void (*make)(const testing::TempFolder& folder);
};

const NameCase kNotTheGamesOwn[] = {
    {"a link to the saved game",
     [](const testing::TempFolder& f) { fs::create_symlink(kSaveName, f / kKept); }},
    {"a link to nothing",
     [](const testing::TempFolder& f) { fs::create_symlink("elsewhere.sav", f / kKept); }},
    {"the player's notes", [](const testing::TempFolder& f) { f.put(kKept, "my notes\n"); }},
    {"a progress file and more",
     [](const testing::TempFolder& f) { f.put(kKept, progress_file_of("A", 1) + "x"); }},
    {"a folder", [](const testing::TempFolder& f) { fs::create_directory(f / kKept); }},
};

TEST(RecoveryFile, NeverGoesThroughALinkNorOverAFileTheGameDidNotWrite) {
  for (const NameCase& c : kNotTheGamesOwn) {
    const testing::TempFolder folder;
    folder.put(kSaveName, progress_file_of("OLD", 2));
    c.make(folder);
    const std::set<std::string> before = folder.listing();
    const std::string there =
        fs::is_regular_file(fs::symlink_status(folder / kKept)) ? folder.get(kKept) : std::string();
    const Result<std::string> kept = keep_letters(folder.path(), board_with("NEW", 1));
    EXPECT_FALSE(kept) << c.what;
    if (!kept) {
      EXPECT_NE(kept.reason(), "") << c.what;
    }
    EXPECT_EQ(folder.get(kSaveName), progress_file_of("OLD", 2)) << c.what;
    EXPECT_EQ(folder.listing(), before) << c.what;
    if (!there.empty()) {
      EXPECT_EQ(folder.get(kKept), there) << c.what;
    }
    EXPECT_FALSE(find_kept_game(folder.path()).has_value()) << c.what;
  }
}

// A file of another user's under the name (in a folder others may write in, such as /tmp) holds no
// letters this player typed: it is neither offered, nor written over, nor removed.
TEST(RecoveryFile, NeverTakesAnotherUsersFileForThePlayers) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a file to a user of the test's own";
  constexpr uid_t kOther = 64100;
  const testing::TempFolder folder;
  fs::permissions(folder.path(), fs::perms::all | fs::perms::sticky_bit);
  const std::string theirs = progress_file_of("EVIL", 1);
  folder.put(kKept, theirs);
  ASSERT_EQ(::lchown((folder / kKept).c_str(), kOther, kOther), 0);

  EXPECT_FALSE(find_kept_game(folder.path()).has_value());
  const Result<std::string> kept = keep_letters(folder.path(), board_with("NEW", 1));
  ASSERT_FALSE(kept);
  EXPECT_EQ(kept.reason(), "it is another user's file");
  const Result<bool> dropped = drop_kept_letters(folder.path(), theirs);
  EXPECT_FALSE(dropped && *dropped);
  EXPECT_EQ(folder.get(kKept), theirs);
}

TEST(RecoveryFile, OffersOnlyAGameWithLetters) {
  const testing::TempFolder folder;
  EXPECT_FALSE(find_kept_game(folder.path()).has_value()) << "no file";
  const Result<std::string> empty = keep_letters(folder.path(), board_with("", 5));
  ASSERT_TRUE(empty) << empty.reason();
  EXPECT_FALSE(find_kept_game(folder.path()).has_value()) << "a file without letters";
}

TEST(RecoveryFile, IsRemovedOnlyWhileItHoldsWhatWasKept) {
  const testing::TempFolder folder;
  const Result<std::string> kept = keep_letters(folder.path(), board_with("AB", 2));
  ASSERT_TRUE(kept) << kept.reason();
  // Whether the file was removed: not (and no problem) while the name holds other bytes, a link
  // or nothing.
  const auto dropped = [&](std::string_view bytes) {
    const Result<bool> result = drop_kept_letters(folder.path(), bytes);
    EXPECT_TRUE(result) << result.reason();
    return result && *result;
  };

  EXPECT_FALSE(dropped(progress_file_of("AC", 2)));
  EXPECT_TRUE(folder.has(kKept)) << "another game under the name was removed";

  EXPECT_TRUE(dropped(*kept));
  EXPECT_FALSE(folder.has(kKept));
  EXPECT_FALSE(dropped(*kept)) << "gone already";

  // A link to a file that holds those bytes is not the game's own file.
  folder.put("copy.sav", *kept);
  fs::create_symlink("copy.sav", folder / kKept);
  EXPECT_FALSE(dropped(*kept));
  EXPECT_TRUE(fs::is_symlink(folder / kKept));
}

}  // namespace
}  // namespace vemla::frontends
