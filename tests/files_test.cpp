// Sequential text files: their bytes, their numbered errors, the error trap and the safe save.
#include "platform/files.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace vemla::platform {
namespace {

namespace fs = std::filesystem;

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
  FilesTest() {
    std::string pattern = (fs::temp_directory_path() / "vemla-files-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
  }
  ~FilesTest() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  void put(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  std::string get(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::set<std::string> listing() const {
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir_)) found.insert(entry.path().filename());
    return found;
  }
  fs::path dir_;
};

// A progress line: 125 bytes, the empty-cell byte FFh but for an "A" in cell 3.
std::string progress_line() {
  std::string line(125, static_cast<char>(0xFF));
  line[2] = 'A';
  return line;
}

TEST_F(FilesTest, MissingFileIsFileNotFound) {
  ArmedFiles files(dir_);
  EXPECT_EQ(files.open_for_reading("vemla8.sav"), kFileNotFound);
  EXPECT_EQ(files.error_code(), kFileNotFound);
  EXPECT_FALSE(files.system_reason().empty());
  EXPECT_EQ(error_message(files.error_code()), "File not found");
}

TEST_F(FilesTest, MalformedNamesAreBadFileName) {
  const std::string names[] = {
      "",          "sub/vemla8.sav", "..\\vemla8.sav",     std::string("vemla\0.sav", 10),
      "tab\tname", "del\x7fname",    std::string(256, 'x')};
  for (const std::string& name : names) {
    ArmedFiles files(dir_);
    EXPECT_EQ(files.open_for_reading(name), kBadFileName) << "reading \"" << show(name) << "\"";
    EXPECT_EQ(files.open_for_writing(name), kBadFileName) << "writing \"" << show(name) << "\"";
    EXPECT_EQ(files.error_code(), kBadFileName);
  }
  EXPECT_EQ(listing(), std::set<std::string>{});
  EXPECT_EQ(error_message(kBadFileName), "Bad file name");
}

TEST_F(FilesTest, TheLongestNameIsSavedAndReadBack) {
  const std::string name(255, 'n');
  ArmedFiles files(dir_);
  ASSERT_EQ(files.open_for_writing(name), 0) << files.system_reason();
  EXPECT_EQ(files.write_integer(9), 0);
  EXPECT_EQ(files.close(), 0) << files.system_reason();
  EXPECT_EQ(listing(), std::set<std::string>{name});
  EXPECT_EQ(get(name), " 9 \r\n");
}

TEST_F(FilesTest, ReadsTheProgressFileForm) {
  put("vemla8.sav", progress_line() + "\r\n 42 \r\n");
  ArmedFiles files(dir_);
  ASSERT_EQ(files.open_for_reading("vemla8.sav"), 0);
  std::string line;
  EXPECT_EQ(files.read_line(line), 0);
  EXPECT_EQ(line, progress_line()) << show(line);
  int value = -1;
  EXPECT_EQ(files.read_integer(value), 0);
  EXPECT_EQ(value, 42);
  // " 42 " CR LF was read whole: nothing is left.
  EXPECT_EQ(files.read_integer(value), kPastEndOfFile);
  EXPECT_EQ(files.read_line(line), kPastEndOfFile);
  EXPECT_EQ(error_message(kPastEndOfFile), "Input past end of file");
  EXPECT_EQ(files.close(), 0);
  EXPECT_EQ(files.error_code(), kPastEndOfFile);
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
    ASSERT_EQ(files.open_for_reading("f.txt"), 0);
    for (const std::string& expected : c.lines) {
      std::string line = "unset";
      EXPECT_EQ(files.read_line(line), 0) << "file \"" << show(c.content) << "\"";
      EXPECT_EQ(line, expected) << "file \"" << show(c.content) << "\": read \"" << show(line)
                                << "\"";
    }
    std::string line = "kept";
    EXPECT_EQ(files.read_line(line), kPastEndOfFile) << "file \"" << show(c.content) << "\"";
    EXPECT_EQ(line, "kept");
  }
}

TEST_F(FilesTest, ReadIntegerFields) {
  struct Field {
    int code;
    int value;  // when code is 0
  };
  struct Case {
    std::string content;
    std::vector<Field> fields;  // each read in turn
  };
  const Case cases[] = {
      {" 42 \r\n", {{0, 42}, {kPastEndOfFile, 0}}},
      {"12,34\r\n", {{0, 12}, {0, 34}, {kPastEndOfFile, 0}}},
      {"1 2\r\n3", {{0, 1}, {0, 2}, {0, 3}, {kPastEndOfFile, 0}}},
      {"  \r\n\r\n  7", {{0, 7}}},
      {",5", {{0, 0}, {0, 5}}},
      {"abc 9", {{0, 0}, {0, 9}}},
      {"12abc", {{0, 12}}},
      {"-17\r\n", {{0, -17}}},
      {"+8", {{0, 8}}},
      {"3.7 -3.7 2.4 .6 -.4", {{0, 4}, {0, -4}, {0, 2}, {0, 1}, {0, 0}}},
      // Halves go to the even neighbour.
      {"2.5 3.5 -2.5", {{0, 2}, {0, 4}, {0, -2}}},
      {"1.25E2 1D1 5e", {{0, 125}, {0, 10}, {0, 5}}},
      {"32767 -32768 32767.4", {{0, 32767}, {0, -32768}, {0, 32767}}},
      {"32768 -32769 32767.5 1E9 1E999 12345678901234567890 7",
       {{kOverflow, 0},
        {kOverflow, 0},
        {kOverflow, 0},
        {kOverflow, 0},
        {kOverflow, 0},
        {kOverflow, 0},
        {0, 7}}},
      {"1E-999", {{0, 0}}},
      {"", {{kPastEndOfFile, 0}}},
      {" \r\n \r\n", {{kPastEndOfFile, 0}}},
  };
  for (const Case& c : cases) {
    put("n.txt", c.content);
    ArmedFiles files(dir_);
    ASSERT_EQ(files.open_for_reading("n.txt"), 0);
    for (std::size_t i = 0; i < c.fields.size(); ++i) {
      int value = 999;
      const int code = files.read_integer(value);
      EXPECT_EQ(code, c.fields[i].code) << "field " << i + 1 << " of \"" << show(c.content) << "\"";
      EXPECT_EQ(value, c.fields[i].code == 0 ? c.fields[i].value : 999)
          << "field " << i + 1 << " of \"" << show(c.content) << "\"";
    }
  }
  EXPECT_EQ(error_message(kOverflow), "Overflow");
}

TEST_F(FilesTest, WritesLinesAndIntegersWithCrLf) {
  put("vemla8.sav", std::string(500, 'o'));
  ArmedFiles files(dir_);
  ASSERT_EQ(files.open_for_writing("vemla8.sav"), 0);
  EXPECT_EQ(files.write_line(progress_line()), 0);
  EXPECT_EQ(files.write_integer(125), 0);
  EXPECT_EQ(files.write_integer(7), 0);
  EXPECT_EQ(files.write_integer(0), 0);
  EXPECT_EQ(files.write_integer(-5), 0);
  EXPECT_EQ(files.write_line(""), 0);
  EXPECT_EQ(files.close(), 0);
  const std::string expected =
      progress_line() + "\r\n" + " 125 \r\n" + " 7 \r\n" + " 0 \r\n" + "-5 \r\n" + "\r\n";
  EXPECT_EQ(get("vemla8.sav"), expected) << show(get("vemla8.sav"));
  EXPECT_EQ(listing(), std::set<std::string>{"vemla8.sav"});
  EXPECT_EQ(files.error_code(), 0);
}

TEST_F(FilesTest, WrittenFileReadsBack) {
  ArmedFiles files(dir_);
  ASSERT_EQ(files.open_for_writing("vemla8.sav"), 0);
  files.write_line(progress_line());
  files.write_integer(-32768);
  ASSERT_EQ(files.close(), 0);
  ASSERT_EQ(files.open_for_reading("vemla8.sav"), 0);
  std::string line;
  int value = 0;
  EXPECT_EQ(files.read_line(line), 0);
  EXPECT_EQ(files.read_integer(value), 0);
  EXPECT_EQ(line, progress_line());
  EXPECT_EQ(value, -32768);
}

TEST_F(FilesTest, StepsOnAFileNotOpen) {
  ArmedFiles files(dir_);
  EXPECT_EQ(files.close(), 0);
  EXPECT_EQ(files.error_code(), 0);
  std::string line;
  int value = 0;
  EXPECT_EQ(files.read_line(line), kBadFileNumber);
  EXPECT_EQ(files.read_integer(value), kBadFileNumber);
  EXPECT_EQ(files.write_line("x"), kBadFileNumber);
  EXPECT_EQ(files.write_integer(1), kBadFileNumber);
  EXPECT_EQ(files.error_code(), kBadFileNumber);
  EXPECT_EQ(error_message(kBadFileNumber), "Bad file name or number");
  EXPECT_EQ(listing(), std::set<std::string>{});
}

TEST_F(FilesTest, StepsOnAFileOpenTheOtherWay) {
  put("r.txt", "1\r\n");
  ArmedFiles files(dir_);
  ASSERT_EQ(files.open_for_reading("r.txt"), 0);
  EXPECT_EQ(files.write_line("x"), kBadFileMode);
  EXPECT_EQ(files.open_for_reading("r.txt"), kFileAlreadyOpen);
  EXPECT_EQ(files.open_for_writing("w.txt"), kFileAlreadyOpen);
  EXPECT_EQ(files.close(), 0);
  ASSERT_EQ(files.open_for_writing("w.txt"), 0);
  std::string line;
  EXPECT_EQ(files.read_line(line), kBadFileMode);
  EXPECT_EQ(files.close(), 0);
  EXPECT_EQ(get("r.txt"), "1\r\n");
  EXPECT_EQ(get("w.txt"), "");
}

TEST_F(FilesTest, WithoutTheTrapAnErrorEndsTheProgram) {
  Files files(dir_);
  try {
    files.open_for_reading("vemla8.sav");
    ADD_FAILURE() << "no UntrappedError for a missing file";
  } catch (const UntrappedError& e) {
    EXPECT_EQ(e.code, kFileNotFound);
  }
  try {
    files.open_for_writing("a/b");
    ADD_FAILURE() << "no UntrappedError for a bad name";
  } catch (const UntrappedError& e) {
    EXPECT_EQ(e.code, kBadFileName);
  }
  EXPECT_EQ(files.close(), 0);
}

TEST_F(FilesTest, TheArmedTrapRecordsTheCodeAndTheNextStepRuns) {
  ArmedFiles files(dir_);
  // The save of a game whose file cannot be opened: every step fails and is skipped.
  EXPECT_EQ(files.open_for_reading("vemla8.sav"), kFileNotFound);
  std::string line = "kept";
  EXPECT_EQ(files.read_line(line), kBadFileNumber);
  EXPECT_EQ(line, "kept");
  EXPECT_EQ(files.close(), 0);
  EXPECT_EQ(files.error_code(), kBadFileNumber);
  // The next step that can succeed does.
  ASSERT_EQ(files.open_for_writing("vemla8.sav"), 0);
  EXPECT_EQ(files.write_integer(3), 0);
  EXPECT_EQ(files.close(), 0);
  EXPECT_EQ(get("vemla8.sav"), " 3 \r\n");
}

TEST_F(FilesTest, ADirectoryUnderTheFileNameIsAPathAccessError) {
  fs::create_directory(dir_ / "vemla8.sav");
  ArmedFiles files(dir_);
  EXPECT_EQ(files.open_for_reading("vemla8.sav"), kPathAccessError);
  EXPECT_EQ(files.open_for_writing("vemla8.sav"), kPathAccessError);
  EXPECT_EQ(files.write_line("x"), kBadFileNumber);
  EXPECT_EQ(files.close(), 0);
  EXPECT_TRUE(fs::is_directory(dir_ / "vemla8.sav"));
  EXPECT_EQ(listing(), std::set<std::string>{"vemla8.sav"});
  EXPECT_EQ(error_message(kPathAccessError), "Path/File access error");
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
      report += std::to_string(files.open_for_writing("vemla8.sav"));
      report += ' ' + std::to_string(files.write_line(progress_line()));
      report += ' ' + std::to_string(files.write_integer(125));
      if (close_file) {
        report += ' ' + std::to_string(files.close());
        report += ' ' + std::to_string(files.error_code());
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
  put("vemla8.sav", old_file);
  const std::string report = save_with_file_size_limit(dir_, 60, true);
  // The first write stops at 60 bytes: Disk full; the integer is skipped the same way, and
  // close drops the new file and reports it once more.
  EXPECT_EQ(report.substr(0, 15), "0 61 61 61 61 F") << report;
  EXPECT_NE(report.find("File too large"), std::string::npos) << report;
  EXPECT_EQ(get("vemla8.sav"), old_file) << show(get("vemla8.sav"));
  EXPECT_EQ(listing(), std::set<std::string>{"vemla8.sav"});
  EXPECT_EQ(error_message(kDiskFull), "Disk full");
}

TEST_F(FilesTest, AFailedFirstSaveLeavesNoFile) {
  const std::string report = save_with_file_size_limit(dir_, 0, true);
  EXPECT_EQ(report.substr(0, 13), "0 61 61 61 61") << report;
  EXPECT_EQ(listing(), std::set<std::string>{});
}

TEST_F(FilesTest, ASaveKilledBeforeItsCloseLeavesTheOldFileAndTheNextSaveWorks) {
  const std::string old_file = progress_line() + "\r\n 17 \r\n";
  put("vemla8.sav", old_file);
  const std::string report = save_with_file_size_limit(dir_, 1 << 20, false);
  EXPECT_EQ(report, "0 0 0") << report;
  EXPECT_EQ(get("vemla8.sav"), old_file) << show(get("vemla8.sav"));

  ArmedFiles files(dir_);
  ASSERT_EQ(files.open_for_writing("vemla8.sav"), 0) << files.system_reason();
  EXPECT_EQ(files.write_integer(4), 0);
  EXPECT_EQ(files.close(), 0);
  EXPECT_EQ(get("vemla8.sav"), " 4 \r\n");
  EXPECT_EQ(listing(), std::set<std::string>{"vemla8.sav"});
}

TEST_F(FilesTest, ASaveNeverClosedIsDropped) {
  put("vemla8.sav", "old");
  {
    ArmedFiles files(dir_);
    ASSERT_EQ(files.open_for_writing("vemla8.sav"), 0);
    EXPECT_EQ(files.write_line("new"), 0);
  }
  EXPECT_EQ(get("vemla8.sav"), "old");
  EXPECT_EQ(listing(), std::set<std::string>{"vemla8.sav"});
}

TEST_F(FilesTest, ErrorMessagesOfTheSystemFailures) {
  EXPECT_EQ(error_message(kFileAlreadyOpen), "File already open");
  EXPECT_EQ(error_message(kPermissionDenied), "Permission denied");
  EXPECT_EQ(error_message(kBadFileMode), "Bad file mode");
}

}  // namespace
}  // namespace vemla::platform
