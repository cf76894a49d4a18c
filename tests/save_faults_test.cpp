// The save under faults: a full disk, the process killed at every step, a progress file that
// cannot be replaced. The old file or the new one is always there whole, and a player whose game
// was not saved is told so.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/game.hpp"
#include "frontends/shared/run_messages.hpp"
#include "platform/pc.hpp"
#include "save/progress_file.hpp"
#include "support/game_invariants.hpp"
#include "support/printers.hpp"
#include "support/screen_text.hpp"
#include "support/scripted_host.hpp"
#include "support/temp_folder.hpp"

namespace vemla {
namespace {

namespace fs = std::filesystem;
using testing::directory_names;
using testing::saved_bytes;

constexpr platform::ErrorCode kOk = platform::ErrorCode::none;

// The game on disk before the save: O in every third cell, the cursor on cell 17.
puzzle::Board old_board() {
  puzzle::Board board;
  for (int cell = 1; cell <= puzzle::kCellCount; cell += 3) board.set_letter(cell, 'O');
  board.current_cell = 17;
  return board;
}

// The game being saved: N in every other cell, the cursor on cell 125 (the longest file).
puzzle::Board new_board() {
  puzzle::Board board;
  for (int cell = 2; cell <= puzzle::kCellCount; cell += 2) board.set_letter(cell, 'N');
  board.current_cell = 125;
  return board;
}

struct ChildResult {
  int exit_code = -1;  // when it exited
  int signal = 0;      // when a signal ended it
};

// Runs body in a forked child and returns how the child ended; body's result is its exit code.
// The child leaves by _exit, so nothing of this process (the test's output, the leak check) runs
// twice.
ChildResult in_child(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFSIGNALED(status)) return {-1, WTERMSIG(status)};
  return {WEXITSTATUS(status), 0};
}

// The save of the game: the error write_progress gave.
platform::ErrorCode save(const fs::path& dir, const puzzle::Board& board) {
  platform::Files files(dir);
  files.arm_error_trap();
  return save::write_progress(files, testing::kSaveName, board);
}

class SaveFaults : public ::testing::Test {
 protected:
  testing::TempFolder folder_;
  const fs::path& dir_ = folder_.path();

  fs::path path() const { return dir_ / testing::kSaveName; }
  void put(const std::string& bytes) const { std::ofstream(path(), std::ios::binary) << bytes; }
  std::string get() const {
    std::ifstream in(path(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // What the next start reads back: the letters and cursor cell, or nullopt for no game.
  std::optional<save::Progress> restore() const {
    platform::Files files(dir_);
    files.arm_error_trap();
    return save::read_progress(files, testing::kSaveName);
  }
};

// --- A full disk ----------------------------------------------------------------------------

// Files may grow to `limit` bytes and no further, as on a disk that fills up during the save.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t limit) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    old_handler_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = saved_;
    lowered.rlim_cur = limit;
    ::setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    ::signal(SIGXFSZ, old_handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  sighandler_t old_handler_ = SIG_DFL;
};

TEST_F(SaveFaults, ADiskThatFillsUpKeepsTheOldFileOrHasTheNewOneWhole) {
  const std::string old_file = saved_bytes(old_board());
  const std::string new_file = saved_bytes(new_board());
  ASSERT_EQ(new_file.size(), 134u);
  // Room for nothing, for part of the first line, for the first line and its end only, for all
  // but the last byte, and for the whole file.
  for (rlim_t room : {rlim_t{0}, rlim_t{1}, rlim_t{60}, rlim_t{127}, rlim_t{133}, rlim_t{134}}) {
    for (bool had_file : {true, false}) {
      SCOPED_TRACE("room for " + std::to_string(room) + " bytes, " +
                   (had_file ? "an earlier save on disk" : "no earlier save"));
      fs::remove(path());
      if (had_file) put(old_file);
      platform::ErrorCode code = kOk;
      {
        FileSizeLimit limit(room);
        code = save(dir_, new_board());
      }
      if (room >= new_file.size()) {
        EXPECT_EQ(code, kOk);
        EXPECT_EQ(get(), new_file);
      } else {
        EXPECT_EQ(code, platform::ErrorCode::disk_full);
        if (had_file) {
          EXPECT_EQ(get(), old_file);
        } else {
          EXPECT_FALSE(fs::exists(path()));
        }
      }
      const std::vector<std::string> expected = had_file || room >= new_file.size()
                                                    ? std::vector<std::string>{"vemla8.sav"}
                                                    : std::vector<std::string>{};
      EXPECT_EQ(directory_names(dir_), expected);
    }
  }
}

// --- The process killed during the save ------------------------------------------------------

// What the directory holds after a save that was stopped, as one word for a failure message.
enum class Outcome { old_file, new_file, torn };

// The save in a child traced from its first system call: the child is killed at the stop-th
// stop (each call stops on its way in and on its way out), or runs to its end when there are
// fewer. Returns the number of stops the child made, or nullopt when tracing is not permitted.
std::optional<int> save_killed_at_stop(const fs::path& dir, int stop) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(99);
    ::raise(SIGSTOP);
    ::_exit(platform::error_number(save(dir, new_board())));
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFEXITED(status)) return std::nullopt;  // PTRACE_TRACEME refused
  ::ptrace(PTRACE_SETOPTIONS, pid, nullptr,
           reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL));
  int stops = 0;
  for (;;) {
    ::ptrace(PTRACE_SYSCALL, pid, nullptr, nullptr);
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status) || WIFSIGNALED(status)) return stops;
    if (WIFSTOPPED(status) && WSTOPSIG(status) == (SIGTRAP | 0x80) && stops++ == stop) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return stops;
    }
  }
}

TEST_F(SaveFaults, KilledAtAnySystemCallTheSaveLeavesTheOldFileOrTheNewOneWhole) {
  const std::string old_file = saved_bytes(old_board());
  const std::string new_file = saved_bytes(new_board());
  put(old_file);
  const std::optional<int> total = save_killed_at_stop(dir_, -1);
  if (!total) GTEST_SKIP() << "this system does not let a test trace its child";
  ASSERT_EQ(get(), new_file) << "the save run to its end did not write the new file";
  ASSERT_GT(*total, 10);

  // Killed before the rename, the old file; after it, the new one; never a mixture, never none.
  std::string outcomes;
  for (int stop = 0; stop < *total; ++stop) {
    put(old_file);
    save_killed_at_stop(dir_, stop);
    const std::string found = get();
    const char outcome = found == old_file ? 'o' : found == new_file ? 'n' : 'X';
    outcomes += outcome;
    SCOPED_TRACE("killed at system call stop " + std::to_string(stop) + " of " +
                 std::to_string(*total));
    EXPECT_NE(outcome, 'X') << ::testing::PrintToString(found);
    // A killed save may leave its unfinished temp file beside the progress file, nothing else.
    for (const std::string& name : directory_names(dir_)) {
      EXPECT_TRUE(name == "vemla8.sav" || name == "vemla8.sav.tmp") << name;
    }
    const std::optional<save::Progress> progress = restore();
    ASSERT_TRUE(progress.has_value());
    EXPECT_EQ(progress->letters, (outcome == 'n' ? new_board() : old_board()).letters);
    // The next save is not troubled by what the killed one left.
    ASSERT_EQ(save(dir_, new_board()), kOk);
    EXPECT_EQ(get(), new_file);
    EXPECT_EQ(directory_names(dir_), std::vector<std::string>{"vemla8.sav"});
  }
  // o: the old file stayed, n: the new one was in place; the change happens once.
  EXPECT_EQ(outcomes.find('X'), std::string::npos) << outcomes;
  EXPECT_NE(outcomes.find('o'), std::string::npos) << outcomes;
  EXPECT_NE(outcomes.find('n'), std::string::npos) << outcomes;
  EXPECT_EQ(outcomes.find_last_of('o') + 1, outcomes.find('n')) << outcomes;
}

TEST_F(SaveFaults, KilledAfterAnyNumberOfBytesTheOldFileStaysWhole) {
  const std::string old_file = saved_bytes(old_board());
  const std::string new_file = saved_bytes(new_board());
  // A write past the limit raises SIGXFSZ, whose default ends the process: killed after exactly
  // `written` bytes of the new file.
  for (rlim_t written = 0; written <= new_file.size(); ++written) {
    SCOPED_TRACE("killed after " + std::to_string(written) + " bytes");
    put(old_file);
    const ChildResult child = in_child([&] {
      const rlimit no_core{0, 0};
      ::setrlimit(RLIMIT_CORE, &no_core);
      ::signal(SIGXFSZ, SIG_DFL);
      rlimit limit{};
      ::getrlimit(RLIMIT_FSIZE, &limit);
      limit.rlim_cur = written;
      ::setrlimit(RLIMIT_FSIZE, &limit);
      return platform::error_number(save(dir_, new_board()));
    });
    if (written < new_file.size()) {
      EXPECT_EQ(child.signal, SIGXFSZ);
      EXPECT_EQ(get(), old_file);
    } else {
      EXPECT_EQ(child.exit_code, 0);
      EXPECT_EQ(get(), new_file);
    }
    const std::optional<save::Progress> progress = restore();
    ASSERT_TRUE(progress.has_value());
    EXPECT_EQ(progress->cursor_cell, written < new_file.size() ? 17 : 125);
    fs::remove(dir_ / "vemla8.sav.tmp");
  }
}

// --- A progress file that cannot be replaced -------------------------------------------------

TEST_F(SaveFaults, ADirectoryUnderTheNameIsLeftAsItIs) {
  fs::create_directory(path());
  std::ofstream(path() / "inside") << "the player's";
  EXPECT_EQ(save(dir_, new_board()), platform::ErrorCode::path_access_error);
  EXPECT_TRUE(fs::is_directory(path()));
  std::ifstream inside(path() / "inside");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(inside), {}), "the player's");
  EXPECT_EQ(directory_names(dir_), std::vector<std::string>{"vemla8.sav"});
}

TEST_F(SaveFaults, ADirectoryWhereTheNewFileGoesFailsTheSaveAndKeepsTheOldFile) {
  const std::string old_file = saved_bytes(old_board());
  put(old_file);
  fs::create_directory(dir_ / "vemla8.sav.tmp");
  EXPECT_NE(save(dir_, new_board()), kOk);
  EXPECT_EQ(get(), old_file);
  EXPECT_TRUE(fs::is_directory(dir_ / "vemla8.sav.tmp"));
}

// Runs body as a user who may not write what root wrote; as another user, runs it as it is.
// The test's user owns the files, so as root it takes an unprivileged one for the body.
ChildResult as_unprivileged_user(const std::function<int()>& body) {
  return in_child([&] {
    constexpr uid_t kNobody = 65534;
    if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) return 98;
    return body();
  });
}

TEST_F(SaveFaults, AReadOnlyDirectoryOrFileKeepsTheOldFile) {
  const std::string old_file = saved_bytes(old_board());
  struct Case {
    const char* what;
    fs::perms directory;
    fs::perms file;
  };
  constexpr fs::perms kAll = fs::perms::all;
  constexpr fs::perms kReadOnly =
      fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  constexpr fs::perms kReadOnlyDirectory =
      kReadOnly | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
  constexpr fs::perms kWritable = fs::perms::owner_read | fs::perms::owner_write |
                                  fs::perms::group_read | fs::perms::group_write |
                                  fs::perms::others_read | fs::perms::others_write;
  for (const Case& c : {Case{"read-only directory", kReadOnlyDirectory, kWritable},
                        Case{"read-only file", kAll, kReadOnly}}) {
    SCOPED_TRACE(c.what);
    fs::permissions(dir_, kAll);
    fs::remove(path());
    put(old_file);
    fs::permissions(path(), c.file);
    fs::permissions(dir_, c.directory);
    const ChildResult child =
        as_unprivileged_user([&] { return platform::error_number(save(dir_, new_board())); });
    fs::permissions(dir_, kAll);
    EXPECT_EQ(child.exit_code, platform::error_number(platform::ErrorCode::permission_denied));
    EXPECT_EQ(get(), old_file);
    EXPECT_EQ(directory_names(dir_), std::vector<std::string>{"vemla8.sav"});
  }
}

// --- The player is told -----------------------------------------------------------------------

// A scripted host that notes, at every key the game asks for, where the game stood and what the
// prompt box over the advertisement panel said.
class WatchingHost : public vemla::testing::ScriptedHost {
 public:
  struct Look {
    app::WaitingFor waiting_for;
    std::vector<std::string> box;  // text rows 11 to 16, columns 54 to 64
    int panel_colour;              // the advertisement panel left of the box
  };
  using ScriptedHost::ScriptedHost;
  void watch(const app::Game& game) { game_ = &game; }
  const std::vector<Look>& looks() const { return looks_; }

  std::optional<platform::HostKey> next_key(bool wait) override {
    const platform::Display& screen = *this->screen();
    if (game_ != nullptr && screen.screen_mode() == platform::ScreenMode::graphics) {
      Look look{game_->waiting_for(), {}, screen.pixel(392, 94)};
      for (int row = 11; row <= 16; ++row) {
        look.box.push_back(vemla::testing::read_text(screen, row, 54, 11).text);
      }
      looks_.push_back(std::move(look));
    }
    return ScriptedHost::next_key(wait);
  }

 private:
  const app::Game* game_ = nullptr;
  std::vector<Look> looks_;
};

struct QuitReport {
  platform::RunResult result;
  std::string told;  // the line the front end is given to tell the player, or ""
  std::vector<WatchingHost::Look> looks;
};

// A game played to its end: any key at the title, the letters typed, Esc, the answer, then one
// key more for a box that waits.
QuitReport play_and_quit(const fs::path& dir, std::string_view letters, char answer) {
  WatchingHost host;
  host.type(" ");
  host.type(letters);
  host.type(std::string("\x1b") + answer + "Q");
  platform::Pc pc(host, dir);
  app::Game game(pc);
  host.watch(game);
  QuitReport report{game.run(), "", {}};
  const std::optional<platform::RunResult>& heard = host.result();
  if (heard && heard->save_failure)
    report.told = frontends::save_failure_line(*heard->save_failure);
  report.looks = host.looks();
  return report;
}

const std::vector<std::string> kNotSavedBox{
    "           ", " Not Saved!", "           ", "   Press   ", "  Any Key  ", "           ",
};

// The Not Saved! box waited once for a key over the green panel, and the front end heard a line
// that names the file.
void expect_told(const QuitReport& report) {
  EXPECT_TRUE(report.result.ended);
  EXPECT_EQ(report.result.exit_status, 0);
  int shown = 0;
  for (const WatchingHost::Look& look : report.looks) {
    if (look.waiting_for != app::WaitingFor::not_saved) continue;
    ++shown;
    EXPECT_EQ(look.box, kNotSavedBox);
    EXPECT_EQ(look.panel_colour, 2) << "the box stands on the green advertisement panel";
  }
  EXPECT_EQ(shown, 1) << "the Not Saved! box waited for a key " << shown << " times";
  EXPECT_NE(report.told.find("vemla8.sav"), std::string::npos) << report.told;
}

void expect_not_told(const QuitReport& report) {
  EXPECT_TRUE(report.result.ended);
  for (const WatchingHost::Look& look : report.looks) {
    EXPECT_NE(look.waiting_for, app::WaitingFor::not_saved);
  }
  EXPECT_EQ(report.told, "");
}

TEST_F(SaveFaults, AGameNotSavedForAFullDiskTellsThePlayer) {
  const std::string old_file = saved_bytes(old_board());
  put(old_file);
  QuitReport report;
  {
    FileSizeLimit limit(60);
    report = play_and_quit(dir_, "R", 'Y');  // R renews the earlier game at the prompt
  }
  expect_told(report);
  EXPECT_NE(report.told.find(std::strerror(EFBIG)), std::string::npos) << report.told;
  EXPECT_EQ(get(), old_file);
  EXPECT_EQ(directory_names(dir_), std::vector<std::string>{"vemla8.sav"});
}

TEST_F(SaveFaults, AGameNotSavedOverADirectoryTellsThePlayer) {
  fs::create_directory(path());
  expect_told(play_and_quit(dir_, "WORD", 'Y'));
  EXPECT_TRUE(fs::is_directory(path()));
}

// What a game played in a read-only directory told its player, from a child run as a user who
// may not write there: 1 the game ended, 2 the box was shown once, 4 the line for the player named
// the file, 8 it gave the system's reason.
int told_in_read_only_directory(const fs::path& dir) {
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                           fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  return as_unprivileged_user([&] {
           const QuitReport report = play_and_quit(dir, "WORD", 'Y');
           int shown = 0;
           for (const WatchingHost::Look& look : report.looks) {
             if (look.waiting_for == app::WaitingFor::not_saved && look.box == kNotSavedBox) {
               ++shown;
             }
           }
           const std::string& line = report.told;
           return (report.result.ended ? 1 : 0) | (shown == 1 ? 2 : 0) |
                  (line.find("vemla8.sav") != std::string::npos ? 4 : 0) |
                  (line.find(std::strerror(EACCES)) != std::string::npos ? 8 : 0);
         })
      .exit_code;
}

TEST_F(SaveFaults, AGameNotSavedInAReadOnlyDirectoryTellsThePlayer) {
  EXPECT_EQ(told_in_read_only_directory(dir_) & 7, 7)
      << "1: the game ended, 2: the box was shown once, 4: the line named the file";
  EXPECT_FALSE(fs::exists(path()));
}

// When the save fails at its open, the later steps must not run on a file that is not open: the
// line for the player gives why the open failed ("Is a directory", "Permission denied"), not their
// "Bad file name or number".
TEST_F(SaveFaults, TheLineOnStderrGivesTheReasonTheOpenFailed) {
  fs::create_directory(path());
  const QuitReport report = play_and_quit(dir_, "WORD", 'Y');
  EXPECT_NE(report.told.find(std::strerror(EISDIR)), std::string::npos) << report.told;
  fs::remove(path());
  EXPECT_EQ(told_in_read_only_directory(dir_) & 8, 8)
      << "the line for the player did not say " << std::strerror(EACCES);
}

TEST_F(SaveFaults, ASavedOrUnsavedGameTellsNothing) {
  const QuitReport saved = play_and_quit(dir_, "WORD", 'Y');
  expect_not_told(saved);
  const std::optional<save::Progress> progress = restore();
  ASSERT_TRUE(progress.has_value());
  EXPECT_TRUE(progress->letters_found);

  const std::string before = get();
  const QuitReport unsaved = play_and_quit(dir_, "C", 'N');  // C continues the saved game
  expect_not_told(unsaved);
  EXPECT_EQ(get(), before);
}

}  // namespace
}  // namespace vemla
