// Two games at once in one folder, as two windows started from the menu are: every round ends
// with one whole progress file that holds the game of every player who was told it was saved; the
// other game is told why it did not play. Some rounds kill one of the games at a random moment,
// which never leaves an empty or torn file. The rounds run in an ordinary folder, and in one that
// the players (an ordinary user of the test's own) may write in but not list (mode 0333).
//
// VEMLA_TWO_GAMES_ROUNDS=N runs N rounds instead of 300 (a long soak: a few thousand).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_folder.hpp"

namespace {

using vemla::testing::kSaveName;

namespace fs = std::filesystem;

constexpr std::string_view kBusyLine =
    "vemla-headless: another game is playing with vemla8.sav in this folder; finish that one "
    "first\n";

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The progress file with the earlier game (O in every third cell from cell 3), the letters the
// two games add in cells 1 and 2 (0 for none), and the cursor on cell 1.
std::string progress_file(char cell1, char cell2) {
  std::string cells(125, '\xFF');
  for (std::size_t k = 2; k < cells.size(); k += 3) cells[k] = 'O';
  if (cell1 != 0) cells[0] = cell1;
  if (cell2 != 0) cells[1] = cell2;
  return cells + "\r\n 1 \r\n";
}

// One game: vemla-headless in folder with keys, its standard error to err.
struct Game {
  pid_t pid = -1;
  int status = 0;
  fs::path err;

  // As the user uid under setpriv, when uid is not the test's own.
  void start(const fs::path& folder, const char* keys, fs::path err_file, uid_t uid) {
    err = std::move(err_file);
    pid = ::fork();
    if (pid == 0) {
      const int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd < 0 || ::dup2(fd, STDERR_FILENO) < 0 || ::chdir(folder.c_str()) != 0) ::_exit(120);
      if (uid == ::geteuid()) {
        ::execl(VEMLA_HEADLESS_PATH, VEMLA_HEADLESS_PATH, "--keys", keys, nullptr);
      } else {
        const std::string id = std::to_string(uid);
        const std::string reuid = "--reuid=" + id;
        const std::string regid = "--regid=" + id;
        ::unsetenv("XDG_RUNTIME_DIR");
        ::execl("/usr/bin/setpriv", "setpriv", reuid.c_str(), regid.c_str(), "--clear-groups",
                VEMLA_HEADLESS_PATH, "--keys", keys, nullptr);
      }
      ::_exit(121);
    }
  }
  void wait() { ::waitpid(pid, &status, 0); }
  bool killed() const { return WIFSIGNALED(status); }
  bool exited(int code) const { return WIFEXITED(status) && WEXITSTATUS(status) == code; }
  std::string said() const { return read_file(err); }
};

std::string outcome_text(const Game& game) {
  if (game.killed()) return "killed";
  return "exit " + std::to_string(WEXITSTATUS(game.status)) + ", said \"" + game.said() + "\"";
}

int rounds() {
  if (const char* text = std::getenv("VEMLA_TWO_GAMES_ROUNDS")) return std::atoi(text);
  return 300;
}

struct Folder {
  const char* what;
  bool listable;  // else mode 0333, and the players another user
};

void PrintTo(const Folder& folder, std::ostream* out) { *out << folder.what; }

class TwoGames : public ::testing::TestWithParam<Folder> {};

TEST_P(TwoGames, AtOnceInOneFolderNoSavedGameIsLost) {
  const bool listable = GetParam().listable;
  if (!listable && ::geteuid() != 0) GTEST_SKIP() << "needs root to play as a user of its own";
  const uid_t player = listable ? ::geteuid() : 65534;
  const vemla::testing::TempFolder work;
  fs::permissions(work.path(), fs::perms::all);
  const fs::path folder = work / "game";
  // A continues the earlier game and writes A in cell 1; B writes B in cell 2. Both leave the
  // cursor on cell 1, so a game that starts after the other has saved continues its game alike.
  const char* const keys_a = "xCA{Esc}y";
  const char* const keys_b = "xC{Right}B{Left}{Esc}y";
  std::mt19937 random(20250601);
  int turned_away = 0;
  int one_after_the_other = 0;
  int killed = 0;
  const int total = rounds();
  for (int round = 0; round < total; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::error_code gone;  // none in the first round
    fs::permissions(folder, fs::perms::all, gone);
    fs::remove_all(folder);
    fs::create_directory(folder);
    std::ofstream(folder / kSaveName, std::ios::binary) << progress_file(0, 0);
    if (!listable) {
      ASSERT_EQ(::chown(folder.c_str(), player, player), 0);
      ASSERT_EQ(::chown((folder / kSaveName).c_str(), player, player), 0);
      fs::permissions(folder, fs::perms::owner_write | fs::perms::owner_exec |
                                  fs::perms::group_write | fs::perms::group_exec |
                                  fs::perms::others_write | fs::perms::others_exec);
    }

    // Every fourth round kills A, every fourth B, at a moment within a game's run.
    const int victim = round % 4 == 1 ? 0 : round % 4 == 3 ? 1 : -1;
    const auto delay = std::chrono::microseconds(random() % 20000);
    Game games[2];
    games[0].start(folder, keys_a, work / "a.err", player);
    games[1].start(folder, keys_b, work / "b.err", player);
    if (victim >= 0) {
      std::this_thread::sleep_for(delay);
      ::kill(games[victim].pid, SIGKILL);
    }
    games[0].wait();
    games[1].wait();

    // A game not killed either saved, silently, or was turned away with one line.
    bool saved[2] = {false, false};
    for (int g = 0; g < 2; ++g) {
      if (games[g].killed()) continue;
      saved[g] = games[g].exited(0) && games[g].said().empty();
      const bool busy = games[g].exited(1) && games[g].said() == kBusyLine;
      EXPECT_TRUE(saved[g] || busy) << (g == 0 ? "A: " : "B: ") << outcome_text(games[g]);
    }
    const bool a_killed = games[0].killed();
    const bool b_killed = games[1].killed();
    killed += (a_killed ? 1 : 0) + (b_killed ? 1 : 0);
    if (!a_killed && !b_killed) {
      EXPECT_TRUE(saved[0] || saved[1]) << "neither game played: A " << outcome_text(games[0])
                                        << "; B " << outcome_text(games[1]);
      (saved[0] && saved[1] ? one_after_the_other : turned_away) += 1;
    }

    // One whole file, which holds the letter of every game told it was saved. A killed game may
    // have saved before it was killed, or not.
    const std::string found = read_file(folder / kSaveName);
    bool whole = false;
    for (char a : {'\0', 'A'}) {
      for (char b : {'\0', 'B'}) {
        const bool a_fits = (a == 'A') == saved[0] || a_killed;
        const bool b_fits = (b == 'B') == saved[1] || b_killed;
        if (a_fits && b_fits && found == progress_file(a, b)) whole = true;
      }
    }
    EXPECT_TRUE(whole) << "A " << outcome_text(games[0]) << "; B " << outcome_text(games[1])
                       << "; the file holds " << found.size()
                       << " bytes: " << ::testing::PrintToString(found);
    // Nothing else in the folder once the round is over, but what a killed save may leave.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      EXPECT_TRUE(name == kSaveName || ((a_killed || b_killed) && name.starts_with("vemla8.sav.")))
          << "left in the folder: " << name;
    }
    if (::testing::Test::HasFailure()) break;  // one round's story is enough to read
  }
  // The rounds must have raced: most of them with both games at once.
  std::cout << total << " rounds: " << turned_away << " with a game turned away, "
            << one_after_the_other << " one game after the other, " << killed << " games killed\n";
  EXPECT_GT(turned_away, 0);
}

INSTANTIATE_TEST_SUITE_P(Folders, TwoGames,
                         ::testing::Values(Folder{"ordinary", true}, Folder{"unlisted", false}),
                         [](const ::testing::TestParamInfo<Folder>& info) {
                           return std::string(info.param.what);
                         });

}  // namespace
