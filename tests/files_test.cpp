// Sequential text files: their bytes, their numbered errors, the error trap and the safe save.
#include "platform/files.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "app/game.hpp"
#include "support/printers.hpp"
#include "support/temp_folder.hpp"

namespace vemla::platform {
namespace {

namespace fs = std::filesystem;
constexpr ErrorCode kOk = ErrorCode::none;
const std::string& kSave = testing::kSaveName;

// Shows bytes with the unprintable ones as <hex>, so a failure shows what the file holds.
std::string show(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += '<';
      out += kHex[c >> 4];
      out += kHex[c & 15];
      out += '>';
    }
  }
  return out;
}

// Files with the trap armed, as the game uses them.
struct ArmedFiles : Files {
  explicit ArmedFiles(const fs::path& dir) : Files(dir) { arm_error_trap(); }
};

class FilesTest : public ::testing::Test {
 protected:
  void put(const std::string& name, const std::string& bytes) const { folder_.put(name, bytes); }
  std::string get(const std::string& name) const { return folder_.get(name); }
  std::set<std::string> listing() const { return folder_.listing(); }

  testing::TempFolder folder_;
  const fs::path& dir_ = folder_.path();
};

// A progress line: 125 bytes, the empty-cell byte FFh but for an "A" in cell 3.
std::string progress_line() {
  std::string line(125, static_cast<char>(0xFF));
  line[2] = 'A';
  return line;
}

TEST_F(FilesTest, MissingFileIsFileNotFound) {
  ArmedFiles files(dir_);
  EXPECT_EQ(files.open_for_reading(kSave), ErrorCode::file_not_found);
  EXPECT_EQ(files.error_code(), ErrorCode::file_not_found);
  EXPECT_FALSE(files.system_reason().empty());
  EXPECT_EQ(error_message(files.error_code()), "File not found");
}

TEST_F(FilesTest, MalformedNamesAreBadFileName) {
  const std::string names[] = {
      "",          "sub/vemla8.sav", "..\\vemla8.sav",     std::string("vemla\0.sav", 10),
      "tab\tname", "del\x7fname",    std::string(256, 'x')};
  for (const std::string& name : names) {
    ArmedFiles files(dir_);
    EXPECT_EQ(files.open_for_reading(name), ErrorCode::bad_file_name)
        << "reading \"" << show(name) << "\"";
    EXPECT_EQ(files.open_for_writing(name), ErrorCode::bad_file_name)
        << "writing \"" << show(name) << "\"";
    EXPECT_EQ(files.error_code(), ErrorCode::bad_file_name);
  }
  EXPECT_EQ(listing(), std::set<std::string>{});
  EXPECT_EQ(error_message(ErrorCode::bad_file_name), "Bad file name");
}

TEST_F(FilesTest, TheLongestNameIsSavedAndReadBack) {
  const std::string name(255, 'n');
  ArmedFiles files(dir_);
  ASSERT_EQ(files.open_for_writing(name), kOk) << files.system_reason();
  EXPECT_EQ(files.write_integer(9), kOk);
  EXPECT_EQ(files.close(), kOk) << files.system_reason();
  EXPECT_EQ(listing(), std::set<std::string>{name});
  EXPECT_EQ(get(name), " 9 \r\n");
}

TEST_F(FilesTest, ReadsTheProgressFileForm) {
  put(kSave, progress_line() + "\r\n 42 \r\n");
  ArmedFiles files(dir_);
  ASSERT_EQ(files.open_for_reading(kSave), kOk);
  std::string line;
  EXPECT_EQ(files.read_line(line), kOk);
  EXPECT_EQ(line, progress_line()) << show(line);
  int value = -1;
  EXPECT_EQ(files.read_integer(value), kOk);
  EXPECT_EQ(value, 42);
  // " 42 " CR LF was read whole: nothing is left.
  EXPECT_EQ(files.read_integer(value), ErrorCode::past_end_of_file);
  EXPECT_EQ(files.read_line(line), ErrorCode::past_end_of_file);
  EXPECT_EQ(error_message(ErrorCode::past_end_of_file), "Input past end of file");
  EXPECT_EQ(files.close(), kOk);
  EXPECT_EQ(files.error_code(), ErrorCode::past_end_of_file);
}

TEST_F(FilesTest, ReadLineEndsAtCarriageReturn) {
  struct Case {
    std::string content;
    std::vector<std::string> lines;  // then Input past end of file
  };
  const Case cases[] = {
      {"ABC\r\nDEF\r\n", {"ABC", "DEF"}},
      {"ABC\rDEF", {"ABC", "DEF"}},
      {"A\nB\r\n\nC", {"A\nB", "\nC"}},
      {"\r\n\r\n", {"", ""}},
      {"\r\r\n", {"", ""}},
      {"", {}},
  };
  for (const Case& c : cases) {
    put("f.txt", c.content);
    ArmedFiles files(dir_);
    ASSERT_EQ(files.open_for_reading("f.txt"), kOk);
    for (const std::string& expected : c.lines) {
      std::string line = "unset";
      EXPECT_EQ(files.read_line(line), kOk) << "file \"" << show(c.content) << "\"";
      EXPECT_EQ(line, expected) << "file \"" << show(c.content) << "\": read \"" << show(line)
                                << "\"";
    }
    std::string line = "kept";
    EXPECT_EQ(files.read_line(line), ErrorCode::past_end_of_file)
        << "file \"" << show(c.content) << "\"";
    EXPECT_EQ(line, "kept");
  }
}

TEST_F(FilesTest, ReadIntegerFields) {
  struct Field {
    ErrorCode code;
    int value;  // when code is none
  };
  struct Case {
    std::string content;
    std::vector<Field> fields;  // each read in turn
  };
  const Case cases[] = {
      {" 42 \r\n", {{kOk, 42}, {ErrorCode::past_end_of_file, 0}}},
      {"12,34\r\n", {{kOk, 12}, {kOk, 34}, {ErrorCode::past_end_of_file, 0}}},
      {"1 2\r\n3", {{kOk, 1}, {kOk, 2}, {kOk, 3}, {ErrorCode::past_end_of_file, 0}}},
      {"  \r\n\r\n  7", {{kOk, 7}}},
      {",5", {{kOk, 0}, {kOk, 5}}},
      {"abc 9", {{kOk, 0}, {kOk, 9}}},
      {"12abc", {{kOk, 12}}},
      {"-17\r\n", {{kOk, -17}}},
      {"+8", {{kOk, 8}}},
      {"3.7 -3.7 2.4 .6 -.4", {{kOk, 4}, {kOk, -4}, {kOk, 2}, {kOk, 1}, {kOk, 0}}},
      // Halves go to the even neighbour.
      {"2.5 3.5 -2.5", {{kOk, 2}, {kOk, 4}, {kOk, -2}}},
      {"1.25E2 1D1 5e", {{kOk, 125}, {kOk, 10}, {kOk, 5}}},
      {"32767 -32768 32767.4", {{kOk, 32767}, {kOk, -32768}, {kOk, 32767}}},
      {"32768 -32769 32767.5 1E9 1E999 12345678901234567890 7",
       {{ErrorCode::overflow, 0},
        {ErrorCode::overflow, 0},
        {ErrorCode::overflow, 0},
        {ErrorCode::overflow, 0},
        {ErrorCode::overflow, 0},
        {ErrorCode::overflow, 0},
        {kOk, 7}}},
      {"1E-999", {{kOk, 0}}},
      {"", {{ErrorCode::past_end_of_file, 0}}},
      {" \r\n \r\n", {{ErrorCode::past_end_of_file, 0}}},
  };
  for (const Case& c : cases) {
    put("n.txt", c.content);
    ArmedFiles files(dir_);
    ASSERT_EQ(files.open_for_reading("n.txt"), kOk);
    for (std::size_t i = 0; i < c.fields.size(); ++i) {
      int value = 999;
      const ErrorCode code = files.read_integer(value);
      EXPECT_EQ(code, c.fields[i].code) << "field " << i + 1 << " of \"" << show(c.content) << "\"";
      EXPECT_EQ(value, c.fields[i].code == kOk ? c.fields[i].value : 999)
          << "field " << i + 1 << " of \"" << show(c.content) << "\"";
    }
  }
  EXPECT_EQ(error_message(ErrorCode::overflow), "Overflow");
}

TEST_F(FilesTest, WritesLinesAndIntegersWithCrLf) {
  put(kSave, std::string(500, 'o'));
  ArmedFiles files(dir_);
  ASSERT_EQ(files.open_for_writing(kSave), kOk);
  EXPECT_EQ(files.write_line(progress_line()), kOk);
  EXPECT_EQ(files.write_integer(125), kOk);
  EXPECT_EQ(files.write_integer(7), kOk);
  EXPECT_EQ(files.write_integer(0), kOk);
  EXPECT_EQ(files.write_integer(-5), kOk);
  EXPECT_EQ(files.write_line(""), kOk);
  EXPECT_EQ(files.close(), kOk);
  const std::string expected =
      progress_line() + "\r\n" + " 125 \r\n" + " 7 \r\n" + " 0 \r\n" + "-5 \r\n" + "\r\n";
  EXPECT_EQ(get(kSave), expected) << show(get(kSave));
  EXPECT_EQ(listing(), std::set<std::string>{kSave});
  EXPECT_EQ(files.error_code(), kOk);
}

TEST_F(FilesTest, WrittenFileReadsBack) {
  ArmedFiles files(dir_);
  ASSERT_EQ(files.open_for_writing(kSave), kOk);
  files.write_line(progress_line());
  files.write_integer(-32768);
  ASSERT_EQ(files.close(), kOk);
  ASSERT_EQ(files.open_for_reading(kSave), kOk);
  std::string line;
  int value = 0;
  EXPECT_EQ(files.read_line(line), kOk);
  EXPECT_EQ(files.read_integer(value), kOk);
  EXPECT_EQ(line, progress_line());
  EXPECT_EQ(value, -32768);
}

TEST_F(FilesTest, StepsOnAFileNotOpen) {
  ArmedFiles files(dir_);
  EXPECT_EQ(files.close(), kOk);
  EXPECT_EQ(files.error_code(), kOk);
  std::string line;
  int value = 0;
  EXPECT_EQ(files.read_line(line), ErrorCode::bad_file_number);
  EXPECT_EQ(files.read_integer(value), ErrorCode::bad_file_number);
  EXPECT_EQ(files.write_line("x"), ErrorCode::bad_file_number);
  EXPECT_EQ(files.write_integer(1), ErrorCode::bad_file_number);
  EXPECT_EQ(files.error_code(), ErrorCode::bad_file_number);
  EXPECT_EQ(error_message(ErrorCode::bad_file_number), "Bad file name or number");
  EXPECT_EQ(listing(), std::set<std::string>{});
}

TEST_F(FilesTest, StepsOnAFileOpenTheOtherWay) {
  put("r.txt", "1\r\n");
  ArmedFiles files(dir_);
  ASSERT_EQ(files.open_for_reading("r.txt"), kOk);
  EXPECT_EQ(files.write_line("x"), ErrorCode::bad_file_mode);
  EXPECT_EQ(files.open_for_reading("r.txt"), ErrorCode::file_already_open);
  EXPECT_EQ(files.open_for_writing("w.txt"), ErrorCode::file_already_open);
  EXPECT_EQ(files.close(), kOk);
  ASSERT_EQ(files.open_for_writing("w.txt"), kOk);
  std::string line;
  EXPECT_EQ(files.read_line(line), ErrorCode::bad_file_mode);
  EXPECT_EQ(files.close(), kOk);
  EXPECT_EQ(get("r.txt"), "1\r\n");
  EXPECT_EQ(get("w.txt"), "");
}

// The original stops with the message of an error raised before the trap is armed; the game arms
// it before its first file step, so here an error is the same value either way.
TEST_F(FilesTest, BeforeTheTrapIsArmedAnErrorIsReturnedAndRecorded) {
  Files files(dir_);
  EXPECT_FALSE(files.error_trap_armed());
  EXPECT_EQ(files.open_for_reading(kSave), ErrorCode::file_not_found);
  EXPECT_EQ(files.open_for_writing("a/b"), ErrorCode::bad_file_name);
  EXPECT_EQ(files.error_code(), ErrorCode::bad_file_name);
  EXPECT_EQ(files.close(), kOk);
}

TEST_F(FilesTest, TheArmedTrapRecordsTheCodeAndTheNextStepRuns) {
  ArmedFiles files(dir_);
  // The save of a game whose file cannot be opened: every step fails and is skipped.
  EXPECT_EQ(files.open_for_reading(kSave), ErrorCode::file_not_found);
  std::string line = "kept";
  EXPECT_EQ(files.read_line(line), ErrorCode::bad_file_number);
  EXPECT_EQ(line, "kept");
  EXPECT_EQ(files.close(), kOk);
  EXPECT_EQ(files.error_code(), ErrorCode::bad_file_number);
  // The next step that can succeed does.
  ASSERT_EQ(files.open_for_writing(kSave), kOk);
  EXPECT_EQ(files.write_integer(3), kOk);
  EXPECT_EQ(files.close(), kOk);
  EXPECT_EQ(get(kSave), " 3 \r\n");
}

TEST_F(FilesTest, ADirectoryUnderTheFileNameIsAPathAccessError) {
  fs::create_directory(dir_ / kSave);
  ArmedFiles files(dir_);
  EXPECT_EQ(files.open_for_reading(kSave), ErrorCode::path_access_error);
  EXPECT_EQ(files.open_for_writing(kSave), ErrorCode::path_access_error);
  EXPECT_EQ(files.write_line("x"), ErrorCode::bad_file_number);
  EXPECT_EQ(files.close(), kOk);
  EXPECT_TRUE(fs::is_directory(dir_ / kSave));
  EXPECT_EQ(listing(), std::set<std::string>{kSave});
  EXPECT_EQ(error_message(ErrorCode::path_access_error), "Path/File access error");
}

// Runs a save in a child process whose files may not grow beyond limit bytes, as on a full disk.
// Returns what the child saw: the codes of its steps and the reason of the last failure.
std::string save_with_file_size_limit(const fs::path& dir, rlim_t limit, bool close_file) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return "pipe failed";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipe_fds[0]);
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit rl{limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &rl);
    std::string report;
    {
      Files files(dir);
      files.arm_error_trap();
      report += std::to_string(error_number(files.open_for_writing(kSave)));
      report += ' ' + std::to_string(error_number(files.write_line(progress_line())));
      report += ' ' + std::to_string(error_number(files.write_integer(125)));
      if (close_file) {
        report += ' ' + std::to_string(error_number(files.close()));
        report += ' ' + std::to_string(error_number(files.error_code()));
        report += ' ' + files.system_reason();
      } else {
        // Killed before the close: nothing of the save is put in place.
        if (::write(pipe_fds[1], report.data(), report.size()) < 0) ::_exit(2);
        ::_exit(0);
      }
    }
    if (::write(pipe_fds[1], report.data(), report.size()) < 0) ::_exit(2);
    ::_exit(0);
  }
  ::close(pipe_fds[1]);
  std::string report;
  char buffer[256];
  for (ssize_t n; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, n);
  ::close(pipe_fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) report += " (child failed)";
  return report;
}

TEST_F(FilesTest, ASaveThatFailsKeepsTheOldFileWhole) {
  const std::string old_file = progress_line() + "\r\n 17 \r\n";
  put(kSave, old_file);
  const std::string report = save_with_file_size_limit(dir_, 60, true);
  // The first write stops at 60 bytes: Disk full; the integer is skipped the same way, and
  // close drops the new file and reports it once more.
  EXPECT_EQ(report.substr(0, 15), "0 61 61 61 61 F") << report;
  EXPECT_NE(report.find("File too large"), std::string::npos) << report;
  EXPECT_EQ(get(kSave), old_file) << show(get(kSave));
  EXPECT_EQ(listing(), std::set<std::string>{kSave});
  EXPECT_EQ(error_message(ErrorCode::disk_full), "Disk full");
}

TEST_F(FilesTest, AFailedFirstSaveLeavesNoFile) {
  const std::string report = save_with_file_size_limit(dir_, 0, true);
  EXPECT_EQ(report.substr(0, 13), "0 61 61 61 61") << report;
  EXPECT_EQ(listing(), std::set<std::string>{});
}

TEST_F(FilesTest, ASaveKilledBeforeItsCloseLeavesTheOldFileAndTheNextSaveWorks) {
  const std::string old_file = progress_line() + "\r\n 17 \r\n";
  put(kSave, old_file);
  const std::string report = save_with_file_size_limit(dir_, 1 << 20, false);
  EXPECT_EQ(report, "0 0 0") << report;
  EXPECT_EQ(get(kSave), old_file) << show(get(kSave));

  // The next game claims the file first, which clears the unfinished file the killed one left.
  ArmedFiles files(dir_);
  EXPECT_EQ(app::claim_progress_file(files).lock, os::FileLock::State::held);
  ASSERT_EQ(files.open_for_writing(kSave), kOk) << files.system_reason();
  EXPECT_EQ(files.write_integer(4), kOk);
  EXPECT_EQ(files.close(), kOk);
  EXPECT_EQ(get(kSave), " 4 \r\n");
  EXPECT_EQ(listing(), std::set<std::string>{kSave});
}

TEST_F(FilesTest, ASaveNeverClosedIsDropped) {
  put(kSave, "old");
  {
    ArmedFiles files(dir_);
    ASSERT_EQ(files.open_for_writing(kSave), kOk);
    EXPECT_EQ(files.write_line("new"), kOk);
  }
  EXPECT_EQ(get(kSave), "old");
  EXPECT_EQ(listing(), std::set<std::string>{kSave});
}

TEST_F(FilesTest, ErrorMessagesOfTheSystemFailures) {
  EXPECT_EQ(error_message(ErrorCode::file_already_open), "File already open");
  EXPECT_EQ(error_message(ErrorCode::permission_denied), "Permission denied");
  EXPECT_EQ(error_message(ErrorCode::bad_file_mode), "Bad file mode");
}
// --- Files of any size ------------------------------------------------------------------------

// A step reads at most kLongestLine bytes: a longer line is cut there and the file then reads as
// ended, so that no file, however large, takes more than a few small reads.
TEST_F(FilesTest, ALineLongerThanTheLongestIsCutAndTheFileEndsThere) {
  ASSERT_EQ(kLongestLine, 512U);
  const std::string longest(512, 'L');
  struct Case {
    const char* what;
    std::string content;
    std::string line;  // what read_line gives
    ErrorCode integer_code;
    int integer;  // what read_integer gives next, when it succeeds
  };
  const Case cases[] = {
      {"a line of the longest length reads whole", longest + "\r\n 7 \r\n", longest, kOk, 7},
      {"one byte more and the rest is not read", longest + "M\r\n 7 \r\n", longest,
       ErrorCode::past_end_of_file, 0},
      {"no line end at all", std::string(5000, 'L'), longest, ErrorCode::past_end_of_file, 0},
      {"blanks before the number count", "A\r\n" + std::string(600, ' ') + "7 \r\n", "A",
       ErrorCode::past_end_of_file, 0},
      {"line ends before the number count", "A\r\n" + std::string(600, '\n') + "7", "A",
       ErrorCode::past_end_of_file, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put("f.txt", c.content);
    ArmedFiles files(dir_);
    ASSERT_EQ(files.open_for_reading("f.txt"), kOk);
    std::string line;
    EXPECT_EQ(files.read_line(line), kOk);
    EXPECT_EQ(line, c.line) << line.size() << " bytes";
    int value = 999;
    EXPECT_EQ(files.read_integer(value), c.integer_code);
    if (c.integer_code == kOk) {
      EXPECT_EQ(value, c.integer);
    }
    EXPECT_EQ(files.close(), kOk);
  }
  // Blanks after a number count too: the number is read, and nothing after it.
  put("n.txt", " 7" + std::string(600, ' ') + "8");
  ArmedFiles files(dir_);
  ASSERT_EQ(files.open_for_reading("n.txt"), kOk);
  int value = 0;
  EXPECT_EQ(files.read_integer(value), kOk);
  EXPECT_EQ(value, 7);
  EXPECT_EQ(files.read_integer(value), ErrorCode::past_end_of_file);
}

#if !defined(__SANITIZE_ADDRESS__)
// The pages of memory the process has mapped, from /proc: its address space.
rlim_t address_space_bytes() {
  std::ifstream statm("/proc/self/statm");
  rlim_t pages = 0;
  statm >> pages;
  return pages * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
}
#endif

TEST_F(FilesTest, AHugeFileIsReadInSmallMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's shadow memory does not fit an address-space limit";
#else
  // 2 GiB without a line end, sparse: a whole read would need 2 GiB of memory.
  { std::ofstream(dir_ / kSave, std::ios::binary) << "HUGE"; }
  fs::resize_file(dir_ / kSave, std::uintmax_t{2} << 30);
  const pid_t pid = ::fork();
  if (pid == 0) {
    // The memory it has now and 16 MiB more, for everything the read may take.
    const rlim_t limit = address_space_bytes() + (rlim_t{16} << 20);
    const rlimit address_space{limit, limit};
    ::setrlimit(RLIMIT_AS, &address_space);
    // The child leaves by _exit whatever happens, so that nothing of the test runs twice.
    try {
      Files files(dir_);
      files.arm_error_trap();
      std::string line;
      int cursor = 0;
      if (files.open_for_reading(kSave) != kOk) ::_exit(2);
      if (files.read_line(line) != kOk || line.size() != kLongestLine) ::_exit(3);
      if (files.read_integer(cursor) != ErrorCode::past_end_of_file) ::_exit(4);
      files.close();
    } catch (const std::bad_alloc&) {
      ::_exit(5);
    }
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status)) << "the read of a 2 GiB file ended with signal "
                                 << (WIFSIGNALED(status) ? WTERMSIG(status) : 0)
                                 << " under a memory limit";
  if (WIFEXITED(status)) {
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: open, 3: line, 4: integer, 5: out of memory";
  }
#endif
}

// --- A file that is there but cannot be read ------------------------------------------------

// Runs body as the user uid (when the test runs as root), without a runtime folder of the
// session's.
int as_user(uid_t uid, const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::unsetenv("XDG_RUNTIME_DIR");
    if (::geteuid() == 0 && (::setgid(uid) != 0 || ::setuid(uid) != 0)) ::_exit(98);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

// Runs body as a user who may not read what root keeps to itself; as another user, as it is.
int as_nobody(const std::function<int()>& body) { return as_user(65534, body); }

// A file that may hold a game and cannot be read is told apart from no file: the one must not be
// saved over, the other may. A directory, a device or a pipe holds no game, and is no such file.
TEST_F(FilesTest, AFileThatIsThereButCannotBeReadIsToldApartFromNoFile) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
    const char* reason;  // part of the reason when it is a file that cannot be read, else null
    bool as_another_user = false;  // read by someone who is not root, not the file's owner
  };
  const Case cases[] = {
      {"no file", [](const fs::path&) {}, nullptr},
      {"a readable file", [](const fs::path& p) { std::ofstream(p) << "A\r\n 1 \r\n"; }, nullptr},
      {"a directory", [](const fs::path& p) { fs::create_directory(p); }, nullptr},
      {"a named pipe", [](const fs::path& p) { ::mkfifo(p.c_str(), 0666); }, nullptr},
      {"a link to a device", [](const fs::path& p) { fs::create_symlink("/dev/null", p); },
       nullptr},
      {"a link to nothing", [](const fs::path& p) { fs::create_symlink("gone", p); }, nullptr},
      {"a file only its owner may write",
       [](const fs::path& p) {
         std::ofstream(p) << "A\r\n 1 \r\n";
         fs::permissions(p, fs::perms::owner_write);
       },
       "Permission denied", true},
      // Reading a process's memory at address 0 fails: a read error after a good open.
      {"a file whose reads fail",
       [](const fs::path& p) { fs::create_symlink("/proc/self/mem", p); }, "Input/output error"},
      {"a loop of links", [](const fs::path& p) { fs::create_symlink(p.filename(), p); },
       "Too many levels of symbolic links"},
  };
  fs::permissions(dir_, fs::perms::all);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_ / kSave);
    c.make(dir_ / kSave);
    // As the restore reads it: 1 when the file counts as unreadable, 2 when its reason fits, 4
    // when the claim before the game said the same.
    auto read_it = [&] {
      Files files(dir_);
      const Files::Claim claim = files.claim(kSave);
      files.arm_error_trap();
      std::string line;
      files.open_for_reading(kSave);
      files.read_line(line);
      files.close();
      const bool unreadable = files.unreadable().has_value();
      const bool reason_fits = unreadable && c.reason != nullptr &&
                               files.unreadable()->reason.find(c.reason) != std::string::npos;
      const bool claim_agrees =
          claim.unreadable.has_value() == unreadable &&
          (!unreadable || claim.unreadable->reason == files.unreadable()->reason);
      return (unreadable ? 1 : 0) | (reason_fits ? 2 : 0) | (claim_agrees ? 4 : 0);
    };
    const int found = c.as_another_user ? as_nobody(read_it) : read_it();
    EXPECT_EQ(found, c.reason != nullptr ? 7 : 4)
        << "1: unreadable, 2: its reason names " << (c.reason ? c.reason : "-")
        << ", 4: the claim agrees";
  }
}

// --- One game per progress file --------------------------------------------------------------

using LockState = os::FileLock::State;

TEST_F(FilesTest, OneGameAtATimeClaimsAProgressFile) {
  auto first = std::make_unique<Files>(dir_);
  EXPECT_EQ(first->claim(kSave).lock, LockState::held);
  Files second(dir_);
  EXPECT_EQ(second.claim(kSave).lock, LockState::busy);
  // A game in another folder has a progress file of its own.
  const fs::path other = dir_ / "other";
  fs::create_directory(other);
  Files elsewhere(other);
  EXPECT_EQ(elsewhere.claim(kSave).lock, LockState::held);
  // The claim leaves nothing on disk, and goes with the game.
  EXPECT_EQ(listing(), std::set<std::string>{"other"});
  first.reset();
  EXPECT_EQ(second.claim(kSave).lock, LockState::held);
}

// Held, the claim clears the unfinished new files of killed saves of the same file and of the
// game's own files named beside it, and nothing else: only a plain file of the player's under the
// save's own pattern, holding a progress file or the start of one, in the game's folder itself.
TEST_F(FilesTest, AClaimClearsWhatKilledSavesLeftAndNothingElse) {
  const std::string game = progress_line() + "\r\n 17 \r\n";
  struct Case {
    const char* what;
    std::string name;
    std::function<void(const fs::path&)> make;
    bool removed;
  };
  const auto file = [](std::string bytes) {
    return [bytes](const fs::path& p) { std::ofstream(p, std::ios::binary) << bytes; };
  };
  const Case cases[] = {
      {"a killed save's whole new file", "vemla8.sav.saving-Ab12Cd.tmp", file(game), true},
      {"one killed in its first line", "vemla8.sav.saving-Xy34Zw.tmp", file(game.substr(0, 40)),
       true},
      {"one killed before its first byte", "vemla8.sav.saving-000000.tmp", file(""), true},
      {"the player's notes under the pattern", "vemla8.sav.saving-Notes1.tmp", file("my notes\n"),
       false},
      {"more than a save writes", "vemla8.sav.saving-Big123.tmp", file(std::string(200, '\xFF')),
       false},
      {"a link to a game", "vemla8.sav.saving-Link12.tmp",
       [&](const fs::path& p) { fs::create_symlink("kept.sav", p); }, false},
      {"a folder", "vemla8.sav.saving-Zz99zz.tmp",
       [](const fs::path& p) { fs::create_directory(p); }, false},
      {"an earlier build's pattern", "vemla8.sav.Ab12Cd.tmp", file(game), false},
      {"an earlier build's one name", "vemla8.sav.tmp", file(game), false},
      {"a player's copy", "vemla8.sav.Copy01.tmp", file(game), false},
      {"a player's backup", "vemla8.sav.backup.tmp", file(game), false},
      {"an empty file of mktemp's", "vemla8.sav.k3J9qL.tmp", file(""), false},
      {"another file's new file", "other.sav.saving-Ab12Cd.tmp", file(game), false},
      {"a killed write of a file of the game's own", "own.sav.saving-Ab12Cd.tmp", file(game), true},
      {"the player's notes under its pattern", "own.sav.saving-Notes1.tmp", file("my notes\n"),
       false},
  };
  put("kept.sav", game);
  put(kSave, game);
  for (const Case& c : cases) c.make(dir_ / c.name);
  // Another user's file under the pattern is theirs, whatever it holds.
  const std::string theirs = "vemla8.sav.saving-Their5.tmp";
  put(theirs, game);
  const bool as_root = ::geteuid() == 0;
  if (as_root) {
    ASSERT_EQ(::chown((dir_ / theirs).c_str(), 65534, 65534), 0);
  }

  ArmedFiles files(dir_);
  constexpr std::array<std::string_view, 1> own{"own.sav"};
  ASSERT_EQ(app::claim_progress_file(files, kSave, own).lock, os::FileLock::State::held);
  for (const Case& c : cases) {
    EXPECT_EQ(!fs::exists(fs::symlink_status(dir_ / c.name)), c.removed) << c.what;
  }
  EXPECT_EQ(get("kept.sav"), game);
  EXPECT_EQ(get(kSave), game);
  if (as_root) {
    EXPECT_TRUE(fs::exists(dir_ / theirs)) << "another user's file";
  }
}

// A game whose progress file is a link sweeps its own folder only, never the link's.
TEST_F(FilesTest, AClaimSweepsNoFolderALinkLeadsTo) {
  const std::string game = progress_line() + "\r\n 17 \r\n";
  fs::create_directories(dir_ / "game");
  fs::create_directories(dir_ / "synced");
  put("synced/vemla8.sav", game);
  put("synced/vemla8.sav.saving-Ab12Cd.tmp", game);
  fs::create_symlink("../synced/vemla8.sav", dir_ / "game" / kSave);
  ArmedFiles files(dir_ / "game");
  ASSERT_EQ(app::claim_progress_file(files).lock, os::FileLock::State::held);
  EXPECT_EQ(get("synced/vemla8.sav.saving-Ab12Cd.tmp"), game);
}

TEST_F(FilesTest, AKilledGamesClaimIsFreeAtOnce) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    Files files(dir_);
    const char held = files.claim(kSave).lock == LockState::held ? 'h' : 'x';
    if (::write(ready[1], &held, 1) != 1) ::_exit(2);
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char held = 0;
  ASSERT_EQ(::read(ready[0], &held, 1), 1);
  ::close(ready[0]);
  EXPECT_EQ(held, 'h');
  Files files(dir_);
  EXPECT_EQ(files.claim(kSave).lock, LockState::busy);
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  EXPECT_EQ(files.claim(kSave).lock, LockState::held);
}

// SDL shows a message box in a process it forks, which stays while the box does: a game killed
// under its box leaves no claim in that process, and the next game plays.
TEST_F(FilesTest, AGameKilledUnderABoxLeavesItsClaimToTheNextGame) {
  put(kSave, progress_line() + "\r\n 1 \r\n");
  int ready[2];
  int answer[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(answer), 0);
  const pid_t game = ::fork();
  if (game == 0) {
    Files files(dir_);
    if (files.claim(kSave).lock != LockState::held) ::_exit(2);
    if (::fork() == 0) {  // the box, once it is under way, waits for its answer
      ::close(answer[1]);
      const char held = 'h';
      if (::write(ready[1], &held, 1) != 1) ::_exit(2);
      char key = 0;
      (void)!::read(answer[0], &key, 1);
      ::_exit(0);
    }
    for (;;) ::pause();
  }
  ::close(ready[1]);
  ::close(answer[0]);
  char held = 0;
  ASSERT_EQ(::read(ready[0], &held, 1), 1) << "the game did not claim its file, or its box failed";
  ::close(ready[0]);
  ::kill(game, SIGKILL);
  ::waitpid(game, nullptr, 0);
  Files files(dir_);
  EXPECT_EQ(files.claim(kSave).lock, LockState::held) << "the box's process kept the claim";
  ::close(answer[1]);  // the box goes
}

// A progress file that is a link is the file it leads to: a game started in the link's folder
// and one started in the target's folder are two games on one file.
TEST_F(FilesTest, AClaimGoesPastLinks) {
  const fs::path game = dir_ / "game";
  const fs::path synced = dir_ / "synced";
  fs::create_directory(game);
  fs::create_directory(synced);
  fs::create_symlink("../synced/vemla8.sav", game / kSave);
  Files through_link(game);
  EXPECT_EQ(through_link.claim(kSave).lock, LockState::held);
  Files in_target_folder(synced);
  EXPECT_EQ(in_target_folder.claim(kSave).lock, LockState::busy);
}

// --- Files of the game's own beside the progress file --------------------------------------------

// A file of the game's own (a recovery file) is written whole in the game's folder, never through
// a link and never under the claimed name, and removed only while it is the file written.
TEST_F(FilesTest, AFileOfTheGamesOwnIsWrittenWholeAndRemovedByItsIdentity) {
  put(kSave, "the saved game");
  put("notes.txt", "the player's notes");
  fs::create_symlink("notes.txt", dir_ / "own.sav");
  Files files(dir_);
  ASSERT_EQ(files.claim(kSave).lock, os::FileLock::State::held);
  EXPECT_TRUE(files.write_own_file(kSave, "over the game").failure.has_value());
  EXPECT_EQ(get(kSave), "the saved game");

  const os::Folder::Written written = files.write_own_file("own.sav", "recovered");
  ASSERT_FALSE(written.failure) << written.failure->reason;
  EXPECT_FALSE(fs::is_symlink(dir_ / "own.sav")) << "the link was followed, not replaced";
  EXPECT_EQ(get("own.sav"), "recovered");
  EXPECT_EQ(get("notes.txt"), "the player's notes");
  EXPECT_EQ(listing(), (std::set<std::string>{kSave, "notes.txt", "own.sav"}));
  EXPECT_EQ(files.look_up("own.sav").file, written.identity);

  // Another file under the name since is not the one written: it stays. (The one written is
  // kept under another name, so that the new one cannot have its inode.)
  fs::rename(dir_ / "own.sav", dir_ / "moved.sav");
  put("own.sav", "another's");
  EXPECT_TRUE(files.remove_own_file("own.sav", written.identity).has_value());
  EXPECT_EQ(get("own.sav"), "another's");
  const os::Folder::Written again = files.write_own_file("own.sav", "recovered again");
  ASSERT_FALSE(again.failure);
  EXPECT_FALSE(files.remove_own_file("own.sav", again.identity).has_value());
  EXPECT_FALSE(fs::exists(dir_ / "own.sav"));
  EXPECT_EQ(get("moved.sav"), "recovered");
  EXPECT_TRUE(files.remove_own_file(kSave, *files.look_up(kSave).file).has_value());
  EXPECT_EQ(get(kSave), "the saved game");
}

// A folder the player may write in but not list (mode 0333) is claimed all the same, with and
// without a progress file in it: a second game there is turned away.
TEST_F(FilesTest, AFolderThatCannotBeListedIsClaimedAllTheSame) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs another user for whom the folder is 0333";
  fs::permissions(dir_, fs::perms::owner_write | fs::perms::owner_exec | fs::perms::group_write |
                            fs::perms::group_exec | fs::perms::others_write |
                            fs::perms::others_exec);
  for (const bool with_file : {false, true}) {
    SCOPED_TRACE(with_file ? "with a progress file" : "without one");
    if (with_file) {
      put(kSave, "A\r\n 1 \r\n");
      fs::permissions(dir_ / kSave, fs::perms::all);
    }
    const int found = as_user(65534, [&] {
      Files first(dir_);
      Files second(dir_);
      const bool held = first.claim(kSave).lock == LockState::held;
      const bool busy = second.claim(kSave).lock == LockState::busy;
      return (held ? 1 : 0) | (busy ? 2 : 0);
    });
    EXPECT_EQ(found, 3) << "1: the first game's claim was held, 2: the second was turned away";
  }
  fs::permissions(dir_, fs::perms::all);
}

// Where no claim can be made (no file, and no private folder of the player's for the claim), the
// claim says why and the game still saves.
TEST_F(FilesTest, WhereNoClaimCanBeMadeTheGameStillSaves) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs a user whose claims folder can be blocked";
  // A user of this test's own, whose fallback folder for claims is taken by root's plain file.
  constexpr uid_t kBlocked = 64123;
  const fs::path blocker = "/tmp/vemla-" + std::to_string(kBlocked);
  fs::remove_all(blocker);
  std::ofstream(blocker) << "not a folder";
  fs::permissions(dir_, fs::perms::all);
  const int found = as_user(kBlocked, [&] {
    Files files(dir_);
    const Files::Claim claim = files.claim(kSave);
    files.arm_error_trap();
    const bool saved = files.open_for_writing(kSave) == kOk && files.write_integer(5) == kOk &&
                       files.close() == kOk;
    return (claim.lock == LockState::unavailable ? 1 : 0) |
           (claim.lock_reason.find(blocker.string()) != std::string::npos ? 2 : 0) |
           (saved ? 4 : 0);
  });
  fs::remove(blocker);
  EXPECT_EQ(found, 7) << "1: no claim could be made, 2: it says why, 4: the save worked";
  EXPECT_EQ(get(kSave), " 5 \r\n");
}

}  // namespace
}  // namespace vemla::platform
