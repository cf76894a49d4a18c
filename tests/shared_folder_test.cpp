// The game in folders that others share, played by an ordinary user while another ordinary user
// tries to turn the save against them: a link swapped in between the claim and the save, a lock
// held on the player's folder or file. Both users are uids of the test's own, under setpriv; the
// kernel's fs.protected_symlinks is left as the machine has it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/temp_folder.hpp"

namespace {

namespace fs = std::filesystem;
using vemla::testing::kSaveName;

constexpr uid_t kPlayer = 65534;
constexpr uid_t kOther = 64100;  // a second ordinary user, of this test's own
constexpr int kBoundSeconds = 120;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::string saved_file(char letter) {
  return std::string(1, letter) + std::string(124, '\xFF') + "\r\n 1 \r\n";
}

std::string quoted(const std::string& text) {
  std::string q = "'";
  for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string as_user(uid_t uid) {
  const std::string id = std::to_string(uid);
  return "setpriv --reuid=" + id + " --regid=" + id + " --clear-groups ";
}

// Runs a shell command as uid in folder; its exit status.
int run_as(uid_t uid, const fs::path& folder, const std::string& command) {
  const std::string line =
      "cd " + quoted(folder.string()) + " && " + as_user(uid) + "sh -c " + quoted(command);
  const int raw = std::system(line.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

void own(const fs::path& path, uid_t uid) {
  ASSERT_EQ(::lchown(path.c_str(), uid, uid), 0) << path << ": " << std::strerror(errno);
}

// vemla-headless played by uid in folder, started in the background; its standard error goes to
// err.
struct Game {
  pid_t pid = -1;
  fs::path err;
  fs::path runtime;  // the session's runtime folder for the game, or none

  void start(uid_t uid, const fs::path& folder, const std::vector<std::string>& arguments,
             const fs::path& err_file) {
    err = err_file;
    pid = ::fork();
    if (pid == 0) {
      const int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd < 0 || ::dup2(fd, STDERR_FILENO) < 0 || ::chdir(folder.c_str()) != 0) ::_exit(120);
      // The test's own session has one that is not the player's.
      if (runtime.empty()) {
        ::unsetenv("XDG_RUNTIME_DIR");
      } else {
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
      }
      const std::string id = std::to_string(uid);
      const std::string reuid = "--reuid=" + id;
      const std::string regid = "--regid=" + id;
      std::vector<const char*> argv{"setpriv", reuid.c_str(), regid.c_str(), "--clear-groups",
                                    VEMLA_HEADLESS_PATH};
      for (const std::string& a : arguments) argv.push_back(a.c_str());
      argv.push_back(nullptr);
      ::execv("/usr/bin/setpriv", const_cast<char* const*>(argv.data()));
      ::_exit(121);
    }
  }
  int wait() {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string said() const { return read_file(err); }
};

// A frame of the film that the game writes into a named pipe: the game waits there, at that very
// moment of its run, until the test has read it.
class FrameGate {
 public:
  explicit FrameGate(const fs::path& fifo) : fifo_(fifo) {
    ::mkfifo(fifo.c_str(), 0666);
    ::chmod(fifo.c_str(), 0666);
    fd_ = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  }
  ~FrameGate() {
    if (fd_ >= 0) ::close(fd_);
  }
  FrameGate(const FrameGate&) = delete;
  FrameGate& operator=(const FrameGate&) = delete;

  // Waits until the game writes the frame: it stands where that frame is taken.
  bool reached() { return wait_readable(); }
  // Lets the game go on: reads the frame to its end.
  bool release() {
    char buffer[65536];
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n > 0) {
        written_ = true;
        continue;
      }
      if (n == 0 && written_) return true;  // the game closed it
      if (n < 0 && errno != EAGAIN) return false;
      if (!wait_readable()) return false;
    }
  }

 private:
  bool wait_readable() {
    pollfd p{fd_, POLLIN, 0};
    const int ready = ::poll(&p, 1, kBoundSeconds * 1000);
    if (ready > 0 && (p.revents & POLLIN) != 0) written_ = true;
    return ready > 0;
  }
  fs::path fifo_;
  int fd_ = -1;
  bool written_ = false;
};

class SharedFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to play as two users of its own";
    fs::permissions(work_.path(), fs::perms::owner_all | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read |
                                      fs::perms::others_exec);
    // The system's temp folder, as another: sticky and world-writable.
    fs::create_directory(shared_);
    fs::permissions(shared_, fs::perms::all | fs::perms::sticky_bit);
    // The player's home, with a file of theirs and a folder for a file they have not yet.
    fs::create_directories(home_ / ".config" / "autostart");
    std::ofstream(home_ / ".bashrc") << "# the player's own\n";
    for (const fs::path& p :
         {home_, home_ / ".config", home_ / ".config" / "autostart", home_ / ".bashrc"}) {
      own(p, kPlayer);
    }
    fs::create_directory(film_);
    own(film_, kPlayer);
  }

  vemla::testing::TempFolder work_;
  const fs::path shared_ = work_ / "shared";
  const fs::path home_ = work_ / "home";
  const fs::path film_ = work_ / "film";
};

// Another user owns a 0666 vemla8.sav in a sticky folder; the player continues that game, and
// while the player is at the save prompt, the other user replaces the file by a link to a file of
// the player's (or to one the player does not have yet). The save touches neither: the player's
// game goes beside, under a name of its own, and the link stays as the other user left it.
TEST_F(SharedFolder, ALinkSwappedInDuringPlayNeverLeadsTheSave) {
  struct Case {
    const char* what;
    fs::path target;
  };
  const Case cases[] = {
      {"a file of the player's", home_ / ".bashrc"},
      {"a file the player does not have yet", home_ / ".config" / "autostart" / "vemla.desktop"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const fs::directory_entry& e : fs::directory_iterator(shared_)) fs::remove(e.path());
    for (const fs::directory_entry& e : fs::directory_iterator(film_)) fs::remove(e.path());
    std::ofstream(shared_ / kSaveName, std::ios::binary) << saved_file('O');
    own(shared_ / kSaveName, kOther);
    fs::permissions(shared_ / kSaveName, fs::perms::owner_read | fs::perms::owner_write |
                                             fs::perms::group_read | fs::perms::group_write |
                                             fs::perms::others_read | fs::perms::others_write);
    const std::string bashrc = read_file(home_ / ".bashrc");

    // Frames: the title, the continue prompt, the puzzle, the letter, then the save prompt.
    FrameGate save_prompt(film_ / "0004.pgm");
    Game game;
    game.start(kPlayer, shared_, {"--keys", "xCQ{Esc}y", "--frames", film_.string()},
               work_ / "game.err");
    ASSERT_TRUE(save_prompt.reached())
        << "waited " << kBoundSeconds << " s for the game to reach its save prompt";
    ASSERT_EQ(run_as(kOther, shared_,
                     "rm -f vemla8.sav && ln -s " + quoted(c.target.string()) + " vemla8.sav"),
              0);
    ASSERT_TRUE(save_prompt.release()) << "the game never finished its frame at the save prompt";
    const int status = game.wait();
    const std::string said = game.said();

    EXPECT_EQ(read_file(home_ / ".bashrc"), bashrc) << said;
    EXPECT_FALSE(fs::exists(home_ / ".config" / "autostart" / "vemla.desktop")) << said;
    ASSERT_TRUE(fs::is_symlink(shared_ / kSaveName));
    EXPECT_EQ(fs::read_symlink(shared_ / kSaveName), c.target);
    // The game itself is kept, beside: the player's letter Q in cell 1.
    std::vector<std::string> spares;
    for (const fs::directory_entry& e : fs::directory_iterator(shared_)) {
      const std::string name = e.path().filename().string();
      if (name != kSaveName) spares.push_back(name);
    }
    ASSERT_EQ(spares.size(), 1U) << said;
    EXPECT_EQ(read_file(shared_ / spares[0]), saved_file('Q'));
    struct stat info {};
    ASSERT_EQ(::lstat((shared_ / spares[0]).c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, kPlayer);
    EXPECT_EQ(status, 0) << said;
    EXPECT_NE(said.find("the game was saved to " + spares[0] +
                        ", beside vemla8.sav, which is not the file the game started with"),
              std::string::npos)
        << said;
  }
}

// A link that another user put in the shared folder before the game started is neither read nor
// written through: the game starts as with a file it cannot read, and saves beside it.
TEST_F(SharedFolder, ALinkOfAnotherUsersIsNeverFollowed) {
  ASSERT_EQ(
      run_as(kOther, shared_, "ln -s " + quoted((home_ / ".bashrc").string()) + " vemla8.sav"), 0);
  const std::string bashrc = read_file(home_ / ".bashrc");
  Game game;
  game.start(kPlayer, shared_, {"--keys", "xQ{Esc}y"}, work_ / "game.err");
  const int status = game.wait();
  const std::string said = game.said();
  EXPECT_EQ(status, 0) << said;
  EXPECT_EQ(read_file(home_ / ".bashrc"), bashrc);
  EXPECT_NE(said.find("vemla8.sav cannot be read (it is a link that another user made"),
            std::string::npos)
      << said;
  EXPECT_NE(said.find("the game was saved to vemla8-"), std::string::npos) << said;
}

// The outputs the player names in a folder others share: a link another user put under the name
// is never followed (the player's file it leads to stays as it was), the player's own link is.
TEST_F(SharedFolder, NoOutputGoesThroughALinkOfAnotherUsers) {
  const std::string bashrc = read_file(home_ / ".bashrc");
  struct Case {
    const char* name;  // the link's, in the shared folder
    std::vector<std::string> arguments;
  };
  const fs::path at = shared_;
  const Case cases[] = {
      {"state.json", {"--keys", "x", "--state", at / "state.json"}},
      {"screen.png", {"--keys", "x", "--png", at / "screen.png"}},
      {"screen.pgm", {"--keys", "x", "--frame", at / "screen.pgm"}},
      {"0000.pgm", {"--keys", "x", "--frames", at}},
      {"puzzle.puz", {"--export-puz", at / "puzzle.puz"}},
      {"puzzle.ipuz", {"--export-ipuz", at / "puzzle.ipuz"}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(
        run_as(kOther, shared_, "ln -s " + quoted((home_ / ".bashrc").string()) + " " + c.name), 0);
    Game game;
    game.start(kPlayer, film_, c.arguments, work_ / "game.err");
    const int status = game.wait();
    const std::string said = game.said();
    EXPECT_EQ(status, 1) << c.name << ": " << said;
    EXPECT_NE(said.find("it is a link that another user made in a folder others may write in"),
              std::string::npos)
        << c.name << ": " << said;
    EXPECT_EQ(read_file(home_ / ".bashrc"), bashrc) << c.name;
  }
  // The player's own link there leads the output where the player meant it.
  ASSERT_EQ(
      run_as(kPlayer, shared_, "ln -s " + quoted((home_ / "screen.png").string()) + " mine.png"),
      0);
  Game game;
  game.start(kPlayer, film_, {"--keys", "x", "--png", shared_ / "mine.png"}, work_ / "game.err");
  EXPECT_EQ(game.wait(), 0) << game.said();
  EXPECT_EQ(read_file(home_ / "screen.png").substr(1, 3), "PNG");
}

// Another user puts a spare under the game's own form beside a progress file the player cannot
// read (a link of theirs): the game names the player's own spare as the newest, never theirs,
// however new its name says it is.
TEST_F(SharedFolder, ASpareOfAnotherUsersIsNeverOfferedAsThePlayers) {
  const std::string theirs = "vemla8-29991231-235959.sav";
  const std::string mine = "vemla8-20200101-000000.sav";
  std::ofstream(shared_ / theirs, std::ios::binary) << saved_file('O');
  own(shared_ / theirs, kOther);
  std::ofstream(shared_ / mine, std::ios::binary) << saved_file('P');
  own(shared_ / mine, kPlayer);
  ASSERT_EQ(
      run_as(kOther, shared_, "ln -s " + quoted((home_ / ".bashrc").string()) + " vemla8.sav"), 0);
  Game game;
  game.start(kPlayer, shared_, {"--keys", "x"}, work_ / "game.err");
  EXPECT_EQ(game.wait(), 0) << game.said();
  const std::string said = game.said();
  EXPECT_EQ(said.find(theirs), std::string::npos) << said;
  EXPECT_NE(said.find("the newest game saved beside it is " + mine), std::string::npos) << said;
}

// Runs a child as uid that takes a lock on path (flock on a folder opened for reading, as any who
// may read it can; or a POSIX write lock on a file it may write) and holds it until stopped.
class LockHolder {
 public:
  enum class Kind { folder_flock, file_write_lock };
  LockHolder(uid_t uid, const fs::path& path, Kind kind) {
    int ready[2];
    if (::pipe(ready) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      if (::setgid(uid) != 0 || ::setuid(uid) != 0) ::_exit(98);
      bool locked = false;
      if (kind == Kind::folder_flock) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY);
        locked = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
      } else {
        const int fd = ::open(path.c_str(), O_RDWR);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        locked = fd >= 0 && ::fcntl(fd, F_SETLK, &lock) == 0;
      }
      const char word = locked ? 'l' : 'x';
      if (::write(ready[1], &word, 1) != 1) ::_exit(2);
      for (;;) ::pause();
    }
    ::close(ready[1]);
    pollfd p{ready[0], POLLIN, 0};
    char word = 0;
    locked_ =
        ::poll(&p, 1, kBoundSeconds * 1000) > 0 && ::read(ready[0], &word, 1) == 1 && word == 'l';
    ::close(ready[0]);
  }
  ~LockHolder() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;
  bool locked() const { return locked_; }

 private:
  pid_t pid_ = -1;
  bool locked_ = false;
};

// Another user who may read the player's folder cannot hold the player's game off it, nor can
// another user's game on it: the player plays and saves.
TEST_F(SharedFolder, AnotherUserCannotHoldThePlayersClaim) {
  const fs::path mine = work_ / "mine";
  fs::create_directory(mine);
  std::ofstream(mine / kSaveName, std::ios::binary) << saved_file('O');
  own(mine, kPlayer);
  own(mine / kSaveName, kPlayer);
  fs::permissions(mine / kSaveName, fs::perms::owner_read | fs::perms::owner_write |
                                        fs::perms::group_read | fs::perms::others_read);
  {
    LockHolder holder(kOther, mine, LockHolder::Kind::folder_flock);
    ASSERT_TRUE(holder.locked()) << "the other user could not lock the folder at all";
    // The other user's own game on the player's file (which they may read, not write) plays
    // beside the player's: it holds no claim that stops the player.
    FrameGate playing(film_ / "0001.pgm");
    fs::permissions(film_, fs::perms::all);
    Game theirs;
    theirs.start(kOther, mine, {"--keys", "xN", "--frames", film_.string()}, work_ / "their.err");
    ASSERT_TRUE(playing.reached()) << "waited " << kBoundSeconds << " s for the other's game";
    Game game;
    game.start(kPlayer, mine, {"--keys", "xCQ{Esc}y"}, work_ / "game.err");
    const int status = game.wait();
    EXPECT_EQ(status, 0) << game.said();
    EXPECT_EQ(game.said(), "");
    EXPECT_EQ(read_file(mine / kSaveName), saved_file('Q'));
    ASSERT_TRUE(playing.release());
    EXPECT_EQ(theirs.wait(), 0) << theirs.said();
  }
}

// A file that the player shares with another user (both may write it), which the other user's
// process holds locked: the player's game is told so, not that another game plays, and leaves it.
TEST_F(SharedFolder, AClaimHeldByAnotherUsersProcessIsToldAsSuch) {
  std::ofstream(shared_ / kSaveName, std::ios::binary) << saved_file('O');
  fs::permissions(shared_ / kSaveName, fs::perms::owner_read | fs::perms::owner_write |
                                           fs::perms::group_read | fs::perms::group_write |
                                           fs::perms::others_read | fs::perms::others_write);
  LockHolder holder(kOther, shared_ / kSaveName, LockHolder::Kind::file_write_lock);
  ASSERT_TRUE(holder.locked());
  Game game;
  game.start(kPlayer, shared_, {"--keys", "xCQ{Esc}y"}, work_ / "game.err");
  EXPECT_EQ(game.wait(), 1);
  EXPECT_EQ(game.said(),
            "vemla-headless: another user's process holds vemla8.sav in this folder locked; the "
            "game leaves it alone\n");
  EXPECT_EQ(read_file(shared_ / kSaveName), saved_file('O'));
}

// Two of the player's games on one file, the first started where the session has a runtime
// folder and the second where none is set (over ssh, say), so that their lock files are in two
// folders: the second is told that another game plays, not that another user holds the file.
TEST_F(SharedFolder, ThePlayersSecondGameIsToldSoWhateverItsRuntimeFolder) {
  const fs::path mine = work_ / "mine";
  const fs::path runtime = work_ / "runtime";
  fs::create_directory(mine);
  fs::create_directory(runtime);
  fs::permissions(runtime, fs::perms::owner_all);
  std::ofstream(mine / kSaveName, std::ios::binary) << saved_file('O');
  for (const fs::path& p : {mine, runtime, mine / kSaveName}) own(p, kPlayer);

  FrameGate playing(film_ / "0001.pgm");  // the first game at its continue prompt
  Game first;
  first.runtime = runtime;
  first.start(kPlayer, mine, {"--keys", "xCQ{Esc}y", "--frames", film_.string()},
              work_ / "first.err");
  ASSERT_TRUE(playing.reached()) << "waited " << kBoundSeconds << " s for the first game";
  Game second;
  second.start(kPlayer, mine, {"--keys", "xCZ{Esc}y"}, work_ / "second.err");
  EXPECT_EQ(second.wait(), 1);
  EXPECT_EQ(second.said(),
            "vemla-headless: another game is playing with vemla8.sav in this folder; finish that "
            "one first\n");
  ASSERT_TRUE(playing.release()) << "the first game never finished its frame";
  EXPECT_EQ(first.wait(), 0) << first.said();
  EXPECT_EQ(read_file(mine / kSaveName), saved_file('Q'));
}

// Where no claim can be made (no progress file yet, and the player's private folder for claims
// taken by another's file), the game says so once, and plays and saves all the same.
TEST_F(SharedFolder, WhereNoClaimCanBeMadeTheGameSaysSoOnceAndPlays) {
  constexpr uid_t kBlocked = 64124;  // a user of this test's own
  const fs::path blocker = "/tmp/vemla-" + std::to_string(kBlocked);
  fs::remove_all(blocker);
  std::ofstream(blocker) << "not a folder";
  Game game;
  game.start(kBlocked, shared_, {"--keys", "xQ{Esc}y"}, work_ / "game.err");
  const int status = game.wait();
  fs::remove(blocker);
  EXPECT_EQ(status, 0) << game.said();
  EXPECT_EQ(game.said(),
            "vemla-headless: no claim can be made on vemla8.sav (no folder of the player's own for "
            "it: $XDG_RUNTIME_DIR is not one, and " +
                blocker.string() +
                " is not the player's private folder): the game plays, but cannot turn away "
                "another game started on it meanwhile\n");
  EXPECT_EQ(read_file(shared_ / kSaveName), saved_file('Q'));
}

}  // namespace
