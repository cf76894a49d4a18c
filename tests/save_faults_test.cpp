// The save under faults: a full disk, the process killed at every step, a progress file that
// cannot be replaced. The old file or the new one is always there whole, and a player whose game
// was not saved is told so.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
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

using vemla::testing::kSaveName;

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

// The save as a front end runs it: the progress file claimed first, which clears what killed
// saves left beside it.
platform::ErrorCode claimed_save(const fs::path& dir, const puzzle::Board& board) {
  platform::Files files(dir);
  if (app::claim_progress_file(files).lock != platform::os::FileLock::State::held) {
    return platform::ErrorCode::illegal_function_call;
  }
  files.arm_error_trap();
  return save::write_progress(files, testing::kSaveName, board);
}

// The unfinished new file of a save: the file's name, ".saving-", six letters or digits, ".tmp".
bool is_temp_name(const std::string& name) {
  const std::string prefix = "vemla8.sav.saving-";
  return name.size() == prefix.size() + 6 + 4 && name.starts_with(prefix) &&
         name.ends_with(".tmp") &&
         std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end() - 4,
                     [](char c) { return std::isalnum(c) != 0; });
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
                                                    ? std::vector<std::string>{kSaveName}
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
    // A killed save may leave its unfinished new file beside the progress file, nothing else.
    for (const std::string& name : directory_names(dir_)) {
      EXPECT_TRUE(name == kSaveName || is_temp_name(name)) << name;
    }
    const std::optional<save::Progress> progress = restore();
    ASSERT_TRUE(progress.has_value());
    EXPECT_EQ(progress->letters, (outcome == 'n' ? new_board() : old_board()).letters);
    // The next game is not troubled by what the killed one left, and clears it.
    ASSERT_EQ(claimed_save(dir_, new_board()), kOk);
    EXPECT_EQ(get(), new_file);
    EXPECT_EQ(directory_names(dir_), std::vector<std::string>{kSaveName});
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
    // The next game's claim clears the unfinished new file, and leaves the progress file.
    platform::Files next(dir_);
    EXPECT_EQ(app::claim_progress_file(next).lock, platform::os::FileLock::State::held);
    EXPECT_EQ(directory_names(dir_), std::vector<std::string>{kSaveName});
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
  EXPECT_EQ(directory_names(dir_), std::vector<std::string>{kSaveName});
}

// Every save makes a new file under a name of its own: nothing under an earlier save's fixed name
// (a folder, a file) can stop it.
TEST_F(SaveFaults, WhatLiesUnderAnOldTempNameIsPassedBy) {
  put(saved_bytes(old_board()));
  fs::create_directory(dir_ / "vemla8.sav.tmp");
  std::ofstream(dir_ / "vemla8.sav.tmp" / "inside") << "kept";
  std::ofstream(dir_ / "vemla8.sav~") << "kept";
  EXPECT_EQ(save(dir_, new_board()), kOk);
  EXPECT_EQ(get(), saved_bytes(new_board()));
  EXPECT_TRUE(fs::is_directory(dir_ / "vemla8.sav.tmp"));
  EXPECT_EQ(directory_names(dir_),
            (std::vector<std::string>{kSaveName, "vemla8.sav.tmp", "vemla8.sav~"}));
}

// Two saves at once in one folder (two games where no claim could be made): each writes its own
// new file, and the one put in place second finds that the name no longer leads where it did when
// it began: it fails as moved (and its game goes beside, see GameFlow), never replacing the game
// that was put in place first.
TEST_F(SaveFaults, TwoSavesAtOnceNeverMixTheirFiles) {
  const std::string first = saved_bytes(old_board());
  const std::string second = saved_bytes(new_board());
  struct Order {
    const char* what;
    bool first_commits_first;
    bool file_before;
  };
  for (const Order& order : {Order{"the first begun is put in place first", true, false},
                             Order{"the second begun is put in place first", false, false},
                             Order{"both over an earlier save", true, true}}) {
    SCOPED_TRACE(order.what);
    fs::remove(path());
    if (order.file_before) put("earlier");
    platform::Files a(dir_);
    platform::Files b(dir_);
    a.arm_error_trap();
    b.arm_error_trap();
    ASSERT_EQ(a.open_for_writing(testing::kSaveName), kOk);
    ASSERT_EQ(b.open_for_writing(testing::kSaveName), kOk);
    ASSERT_EQ(a.write_line(first.substr(0, 125)), kOk);
    ASSERT_EQ(b.write_line(second.substr(0, 125)), kOk);
    ASSERT_EQ(a.write_integer(17), kOk);
    ASSERT_EQ(b.write_integer(125), kOk);
    platform::Files& early = order.first_commits_first ? a : b;
    platform::Files& late = order.first_commits_first ? b : a;
    ASSERT_EQ(early.close(), kOk) << early.system_reason();
    const std::string kept = order.first_commits_first ? first : second;
    EXPECT_EQ(get(), kept);
    EXPECT_NE(late.close(), kOk);
    ASSERT_TRUE(late.last_failure().has_value());
    EXPECT_EQ(late.last_failure()->kind, platform::os::Failure::Kind::moved)
        << late.system_reason();
    EXPECT_EQ(get(), kept);
    EXPECT_EQ(directory_names(dir_), std::vector<std::string>{kSaveName});
  }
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

// What the player may write decides, as with the original's truncating open: a file the player
// may not write stays as it was; a file the player may write is saved even where no new file can
// be made beside it or put in its place (a read-only folder; a sticky folder and another's file),
// by a rewrite in place.
TEST_F(SaveFaults, AFileThePlayerMayWriteIsSavedAndOneThePlayerMayNotIsKept) {
  const std::string old_file = saved_bytes(old_board());
  const std::string new_file = saved_bytes(new_board());
  constexpr fs::perms kAll = fs::perms::all;
  constexpr fs::perms kReadOnly =
      fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  constexpr fs::perms kReadOnlyDirectory =
      kReadOnly | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
  constexpr fs::perms kWritable = fs::perms::owner_read | fs::perms::owner_write |
                                  fs::perms::group_read | fs::perms::group_write |
                                  fs::perms::others_read | fs::perms::others_write;
  struct Case {
    const char* what;
    fs::perms directory;
    fs::perms file;
    bool saved;
    bool needs_another_owner;  // the files must belong to someone else than the player
  };
  const Case cases[] = {
      {"read-only folder, writable file: in place", kReadOnlyDirectory, kWritable, true, false},
      {"read-only file", kAll, kReadOnly, false, false},
      {"read-only folder and file", kReadOnlyDirectory, kReadOnly, false, false},
      {"sticky folder, another's writable file: in place", kAll | fs::perms::sticky_bit, kWritable,
       true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needs_another_owner && ::geteuid() != 0) {
      std::cout << "not run: " << c.what << " (only root can give a file another owner)\n";
      continue;
    }
    fs::permissions(dir_, kAll);
    fs::remove(path());
    put(old_file);
    fs::permissions(path(), c.file);
    fs::permissions(dir_, c.directory);
    struct stat before {};
    ::stat(path().c_str(), &before);
    const ChildResult child =
        as_unprivileged_user([&] { return platform::error_number(save(dir_, new_board())); });
    fs::permissions(dir_, kAll);
    struct stat after {};
    ::stat(path().c_str(), &after);
    if (c.saved) {
      EXPECT_EQ(child.exit_code, 0);
      EXPECT_EQ(get(), new_file);
      EXPECT_EQ(after.st_ino, before.st_ino) << "not written in place";
      EXPECT_EQ(after.st_mode, before.st_mode);
    } else {
      EXPECT_EQ(child.exit_code, platform::error_number(platform::ErrorCode::permission_denied));
      EXPECT_EQ(get(), old_file);
    }
    EXPECT_EQ(directory_names(dir_), std::vector<std::string>{kSaveName});
  }
}

// A rewrite in place leaves nothing of a longer old file behind it.
TEST_F(SaveFaults, ARewriteInPlaceCutsTheOldFileToTheNewLength) {
  puzzle::Board longer = old_board();
  longer.current_cell = 125;
  puzzle::Board shorter = new_board();
  shorter.current_cell = 3;
  put(saved_bytes(longer) + std::string(300, 'Z'));
  fs::permissions(path(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read |
                              fs::perms::others_write);
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                            fs::perms::others_exec);
  const ChildResult child =
      as_unprivileged_user([&] { return platform::error_number(save(dir_, shorter)); });
  fs::permissions(dir_, fs::perms::all);
  EXPECT_EQ(child.exit_code, 0);
  EXPECT_EQ(get(), saved_bytes(shorter));
}

// The new file's mode: the old file's read and write bits, or 0666 less the umask for a first
// save; never a set-id or an execute bit, whatever the old file had.
TEST_F(SaveFaults, TheNewFileHasTheOldReadAndWriteBitsOnly) {
  struct Case {
    const char* what;
    std::optional<mode_t> old_mode;
    mode_t umask;
    mode_t expected;
  };
  const Case cases[] = {
      {"a set-user-id program's bits", 04755, 022, 0644},
      {"set-group-id and sticky", 03775, 022, 0664},
      {"a private file stays private", 0600, 022, 0600},
      {"a first save, umask 022", std::nullopt, 022, 0644},
      {"a first save, umask 027", std::nullopt, 027, 0640},
      {"a first save, umask 0", std::nullopt, 0, 0666},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(path());
    if (c.old_mode) {
      put(saved_bytes(old_board()));
      ::chmod(path().c_str(), *c.old_mode);
    }
    const mode_t saved_umask = ::umask(c.umask);
    const platform::ErrorCode code = save(dir_, new_board());
    ::umask(saved_umask);
    ASSERT_EQ(code, kOk);
    struct stat info {};
    ASSERT_EQ(::stat(path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, c.expected)
        << std::oct << "mode 0" << (info.st_mode & 07777) << ", expected 0" << c.expected;
  }
}

// --- Links and things that are not files ---------------------------------------------------

// A progress file that is a link (into a synced folder, say) is saved through: the file it leads
// to gets the game, made beside it in its own folder, and the link stays. What is no file is
// refused with its own reason, and stays.
TEST_F(SaveFaults, ALinkIsSavedThroughAndWhatIsNoFileIsRefusedByName) {
  const fs::path elsewhere = dir_ / "synced";
  const fs::path fifo = dir_ / "pipe";
  struct Case {
    const char* what;
    std::function<void()> make;  // what the game's folder (dir_/game) holds
    std::optional<fs::path> saved_to;
    const char* reason;  // part of the reason, when the save is refused
  };
  const fs::path game = dir_ / "game";
  const fs::path name = game / kSaveName;
  const std::string old_file = saved_bytes(old_board());
  auto put_at = [&](const fs::path& at) { std::ofstream(at, std::ios::binary) << old_file; };
  const Case cases[] = {
      {"an absolute link to a file in another folder",
       [&] {
         put_at(elsewhere / kSaveName);
         fs::create_symlink(elsewhere / kSaveName, name);
       },
       elsewhere / kSaveName, ""},
      {"a relative link, through a second link",
       [&] {
         put_at(elsewhere / "real.sav");
         fs::create_symlink("real.sav", elsewhere / "middle.sav");
         fs::create_symlink("../synced/middle.sav", name);
       },
       elsewhere / "real.sav", ""},
      {"a link to a file not yet there", [&] { fs::create_symlink(elsewhere / "new.sav", name); },
       elsewhere / "new.sav", ""},
      {"a named pipe", [&] { ::mkfifo(name.c_str(), 0666); }, std::nullopt, "named pipe"},
      {"a link to a named pipe",
       [&] {
         ::mkfifo(fifo.c_str(), 0666);
         fs::create_symlink(fifo, name);
       },
       std::nullopt, "named pipe"},
      {"a link to a device", [&] { fs::create_symlink("/dev/null", name); }, std::nullopt,
       "device"},
      {"a link to a folder", [&] { fs::create_symlink(elsewhere, name); }, std::nullopt,
       "Is a directory"},
      {"a loop of links", [&] { fs::create_symlink(kSaveName, name); }, std::nullopt,
       "Too many levels of symbolic links"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const fs::path& folder : {game, elsewhere}) {
      fs::remove_all(folder);
      fs::create_directory(folder);
    }
    fs::remove(fifo);
    c.make();
    const bool was_link = fs::is_symlink(name);
    const fs::path link_target = was_link ? fs::read_symlink(name) : fs::path();
    const std::vector<std::string> game_names = directory_names(game);
    std::vector<std::string> elsewhere_names = directory_names(elsewhere);

    platform::Files files(game);
    files.arm_error_trap();
    const platform::ErrorCode code = save::write_progress(files, testing::kSaveName, new_board());
    if (c.saved_to) {
      EXPECT_EQ(code, kOk) << files.system_reason();
      std::ifstream in(*c.saved_to, std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), saved_bytes(new_board()));
      const std::string target_name = c.saved_to->filename().string();
      if (std::find(elsewhere_names.begin(), elsewhere_names.end(), target_name) ==
          elsewhere_names.end()) {
        elsewhere_names.push_back(target_name);
        std::sort(elsewhere_names.begin(), elsewhere_names.end());
      }
    } else {
      EXPECT_EQ(code, platform::ErrorCode::path_access_error);
      EXPECT_NE(files.system_reason().find(c.reason), std::string::npos) << files.system_reason();
    }
    // The link is still the same link; nothing new in either folder.
    EXPECT_EQ(fs::is_symlink(name), was_link);
    if (was_link) {
      EXPECT_EQ(fs::read_symlink(name), link_target);
    }
    EXPECT_EQ(directory_names(game), game_names);
    EXPECT_EQ(directory_names(elsewhere), elsewhere_names);
  }
}

// --- The order of the system calls that make a save durable ----------------------------------

// One system call of a traced child, with the path it named (for an open or a rename).
struct TracedCall {
  long number = 0;
  std::array<unsigned long long, 6> args{};
  long long result = 0;
  std::string path;  // the open's or the rename's first path
};

std::string child_string(pid_t pid, unsigned long long address) {
  std::string text;
  for (;;) {
    errno = 0;
    const long word = ::ptrace(PTRACE_PEEKDATA, pid, reinterpret_cast<void*>(address), nullptr);
    if (errno != 0) return text;
    for (std::size_t i = 0; i < sizeof word; ++i) {
      const char c = static_cast<char>((static_cast<unsigned long>(word) >> (8 * i)) & 0xFF);
      if (c == '\0') return text;
      text += c;
    }
    address += sizeof word;
  }
}

// The system calls of one save in a traced child, each with its result; nullopt when tracing is
// not permitted.
std::optional<std::vector<TracedCall>> trace_save(const fs::path& dir) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(99);
    ::raise(SIGSTOP);
    ::_exit(platform::error_number(save(dir, new_board())));
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFEXITED(status)) return std::nullopt;
  ::ptrace(PTRACE_SETOPTIONS, pid, nullptr,
           reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL));
  std::vector<TracedCall> calls;
  for (;;) {
    ::ptrace(PTRACE_SYSCALL, pid, nullptr, nullptr);
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status) || WIFSIGNALED(status)) break;
    if (!WIFSTOPPED(status) || WSTOPSIG(status) != (SIGTRAP | 0x80)) continue;
    __ptrace_syscall_info info{};
    if (::ptrace(PTRACE_GET_SYSCALL_INFO, pid, reinterpret_cast<void*>(sizeof info), &info) <= 0) {
      return std::nullopt;
    }
    if (info.op == PTRACE_SYSCALL_INFO_ENTRY) {
      TracedCall call;
      call.number = static_cast<long>(info.entry.nr);
      std::copy(std::begin(info.entry.args), std::end(info.entry.args), call.args.begin());
      switch (call.number) {
        case SYS_openat:
        case SYS_renameat:
        case SYS_renameat2:
          call.path = child_string(pid, call.args[1]);
          break;
#ifdef SYS_open
        case SYS_open:
        case SYS_rename:
          call.path = child_string(pid, call.args[0]);
          break;
#endif
        default:
          break;
      }
      calls.push_back(call);
    } else if (info.op == PTRACE_SYSCALL_INFO_EXIT && !calls.empty()) {
      calls.back().result = info.exit.rval;
    }
  }
  return calls;
}

bool is_rename(long number) {
#ifdef SYS_rename
  if (number == SYS_rename) return true;
#endif
  return number == SYS_renameat || number == SYS_renameat2;
}
bool is_open(long number) {
#ifdef SYS_open
  if (number == SYS_open) return true;
#endif
  return number == SYS_openat;
}

// The new file's last write, its sync to disk, the rename over the old file, then the sync of the
// folder: without the first sync a power loss can put the rename on disk before the data (an
// empty file where the old game was); without the last, the rename itself can be lost.
TEST_F(SaveFaults, TheSaveSyncsTheNewFileBeforeTheRenameAndTheFolderAfterIt) {
  put(saved_bytes(old_board()));
  const std::optional<std::vector<TracedCall>> calls = trace_save(dir_);
  if (!calls) GTEST_SKIP() << "this system does not let a test trace its child";
  ASSERT_EQ(get(), saved_bytes(new_board()));

  constexpr long long kNone = -1;
  long long temp_fd = kNone;  // while the new file is open
  long long folder_fd = kNone;
  std::optional<std::size_t> last_write, file_sync, rename, folder_sync;
  std::string seen;  // the calls that matter, for the failure message
  for (std::size_t i = 0; i < calls->size(); ++i) {
    const TracedCall& call = (*calls)[i];
    const auto fd = static_cast<long long>(call.args[0]);
    if (is_open(call.number) && call.result >= 0) {
      if (call.path.find("vemla8.sav.") != std::string::npos) temp_fd = call.result;
      if (fs::path(call.path) == dir_ || fs::path(call.path) == dir_ / "") folder_fd = call.result;
      seen += " open(" + call.path + ")=" + std::to_string(call.result);
    } else if ((call.number == SYS_write || call.number == SYS_pwrite64) && fd == temp_fd) {
      last_write = i;
      seen += " write(" + std::to_string(fd) + ")";
    } else if (call.number == SYS_fsync || call.number == SYS_fdatasync) {
      if (fd == temp_fd && !file_sync) file_sync = i;
      if (fd == folder_fd && !folder_sync) folder_sync = i;
      seen += " fsync(" + std::to_string(fd) + ")";
    } else if (is_rename(call.number) && call.result == 0) {
      rename = i;
      seen += " rename(" + call.path + ")";
    } else if (call.number == SYS_close && fd >= 0 && (fd == temp_fd || fd == folder_fd)) {
      // A number closed may come back for the next open: it names that file from then on.
      if (fd == temp_fd) temp_fd = kNone;
      if (fd == folder_fd) folder_fd = kNone;
      seen += " close(" + std::to_string(fd) + ")";
    }
  }
  ASSERT_TRUE(last_write && rename) << seen;
  ASSERT_TRUE(file_sync.has_value()) << "the new file is never synced:" << seen;
  ASSERT_TRUE(folder_sync.has_value()) << "the folder is never synced:" << seen;
  EXPECT_LT(*last_write, *file_sync) << seen;
  EXPECT_LT(*file_sync, *rename) << seen;
  EXPECT_LT(*rename, *folder_sync) << seen;
}

// --- A read that fails part-way ----------------------------------------------------------------

#if defined(__x86_64__)
// The restore in a traced child whose reads of the progress file are made to fail part-way: the
// first gives only the first line (127 bytes), the second fails with EIO. The child's exit code: 1
// when letters were offered back, 2 when the file was said to be unreadable; 99 when tracing is not
// permitted.
int restore_with_a_read_that_fails(const fs::path& dir) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(99);
    ::raise(SIGSTOP);
    platform::Files files(dir);
    files.arm_error_trap();
    const std::optional<save::Progress> progress = save::read_progress(files, kSaveName);
    ::_exit((progress && progress->letters_found ? 1 : 0) |
            (progress && !progress->unreadable.empty() ? 2 : 0));
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  ::ptrace(PTRACE_SETOPTIONS, pid, nullptr,
           reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL));
  long long file_fd = -1;
  int reads = 0;
  bool opening = false;
  for (;;) {
    ::ptrace(PTRACE_SYSCALL, pid, nullptr, nullptr);
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 100 + WTERMSIG(status);
    if (!WIFSTOPPED(status) || WSTOPSIG(status) != (SIGTRAP | 0x80)) continue;
    __ptrace_syscall_info info{};
    if (::ptrace(PTRACE_GET_SYSCALL_INFO, pid, reinterpret_cast<void*>(sizeof info), &info) <= 0) {
      return 99;
    }
    if (info.op == PTRACE_SYSCALL_INFO_ENTRY) {
      opening = info.entry.nr == SYS_openat &&
                child_string(pid, info.entry.args[1]).find(kSaveName) != std::string::npos;
      if (info.entry.nr == SYS_read && static_cast<long long>(info.entry.args[0]) == file_fd) {
        ++reads;
      } else if (info.entry.nr == SYS_read) {
        reads = reads > 0 ? -reads : reads;  // a read of another file: not ours to touch
      }
      continue;
    }
    if (info.op != PTRACE_SYSCALL_INFO_EXIT) continue;
    if (opening && info.exit.rval >= 0) file_fd = info.exit.rval;
    opening = false;
    if (reads == 1 || reads == 2) {
      user_regs_struct regs{};
      ::ptrace(PTRACE_GETREGS, pid, nullptr, &regs);
      if (regs.orig_rax == SYS_read && static_cast<long long>(regs.rdi) == file_fd) {
        if (reads == 1 && static_cast<long long>(regs.rax) > 127) regs.rax = 127;
        if (reads == 2) regs.rax = static_cast<unsigned long long>(-EIO);
        ::ptrace(PTRACE_SETREGS, pid, nullptr, &regs);
      }
    }
  }
}
#endif

// Letters read before a read that fails are not offered back: the file may be anything, and is
// said to be unreadable instead.
TEST_F(SaveFaults, LettersReadBeforeAReadFailsAreNotOfferedBack) {
#if defined(__x86_64__)
  put(saved_bytes(new_board()));
  const int found = restore_with_a_read_that_fails(dir_);
  if (found == 99) GTEST_SKIP() << "this system does not let a test trace its child";
  EXPECT_EQ(found, 2) << "1: letters offered back, 2: the file said to be unreadable";
#else
  GTEST_SKIP() << "the read is made to fail through x86-64 registers";
#endif
}

// --- The player is told -----------------------------------------------------------------------

// A scripted host that notes, at every key the game asks for, where the game stood and what the
// prompt box over the advertisement panel said.
class WatchingHost : public vemla::testing::ScriptedHost {
 public:
  struct Look {
    app::WaitingFor waiting_for;
    std::vector<std::string> box;    // text rows 11 to 16, columns 54 to 64
    int panel_colour;                // the advertisement panel left of the box
    std::vector<std::string> names;  // what the game's folder held
  };
  using ScriptedHost::ScriptedHost;
  void watch(const app::Game& game, const fs::path& dir) {
    game_ = &game;
    dir_ = dir;
  }
  const std::vector<Look>& looks() const { return looks_; }

  std::optional<platform::HostKey> next_key(bool wait) override {
    const platform::Display& screen = *this->screen();
    if (game_ != nullptr && screen.screen_mode() == platform::ScreenMode::graphics) {
      Look look{game_->waiting_for(), {}, screen.pixel(392, 94), directory_names(dir_)};
      for (int row = 11; row <= 16; ++row) {
        look.box.push_back(vemla::testing::read_text(screen, row, 54, 11).text);
      }
      looks_.push_back(std::move(look));
    }
    return ScriptedHost::next_key(wait);
  }

 private:
  const app::Game* game_ = nullptr;
  fs::path dir_;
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
  host.watch(game, dir);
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
  EXPECT_NE(report.told.find(kSaveName), std::string::npos) << report.told;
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
  EXPECT_EQ(directory_names(dir_), std::vector<std::string>{kSaveName});
  // The unfinished new file is gone as soon as the save failed, not only when the game ends.
  for (const WatchingHost::Look& look : report.looks) {
    if (look.waiting_for == app::WaitingFor::not_saved) {
      EXPECT_EQ(look.names, std::vector<std::string>{kSaveName}) << "at the Not Saved! box";
    }
  }
}

TEST_F(SaveFaults, AGameNotSavedOverADirectoryTellsThePlayer) {
  fs::create_directory(path());
  expect_told(play_and_quit(dir_, "WORD", 'Y'));
  EXPECT_TRUE(fs::is_directory(path()));
}

// What a game played in a read-only directory told its player, from a child run as a user who
// may not write there: 1 the game ended, 2 the box was shown once, 4 the line for the player named
// the file, 8 it gave the system's reason, 16 it named the new file that could not be made.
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
                  (line.find(kSaveName) != std::string::npos ? 4 : 0) |
                  (line.find(std::strerror(EACCES)) != std::string::npos ? 8 : 0) |
                  (line.find(": cannot create vemla8.sav.") != std::string::npos ? 16 : 0);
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
  // The reason names the new file that could not be made: the folder, not the file, is at fault.
  EXPECT_EQ(told_in_read_only_directory(dir_) & 24, 24)
      << "8: the line for the player said " << std::strerror(EACCES)
      << ", 16: it named the new file that could not be created";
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
