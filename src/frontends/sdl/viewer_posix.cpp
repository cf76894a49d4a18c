#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "frontends/sdl/viewer.hpp"

extern char** environ;

namespace vemla::frontends::sdl {

namespace {

// xdg-open hands the file to the desktop and ends, or with some desktops stays until the viewer
// closes; a run that lasts this long has found its viewer. Its exit is looked for again at the
// next file, so that it does not linger as a zombie.
constexpr int kOpenerWaitMs = 3000;
pid_t last_opener = 0;

}  // namespace

Result<> open_with_desktop(const std::filesystem::path& file) {
  if (last_opener > 0 && ::waitpid(last_opener, nullptr, WNOHANG) != 0) last_opener = 0;
  std::string program = "xdg-open";
  std::string argument = file.string();
  // The file's name is one argument of its own, never read by a shell.
  char* arguments[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  if (const int error = ::posix_spawnp(&pid, "xdg-open", nullptr, nullptr, arguments, environ);
      error != 0) {
    if (error == ENOENT) return Failed{"xdg-open is not installed"};
    return Failed{"xdg-open could not be started (" + std::string(std::strerror(error)) + ")"};
  }
  const timespec step{0, 20'000'000};
  for (int waited = 0; waited < kOpenerWaitMs; waited += 20) {
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
      if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
        return Failed{"xdg-open is not installed"};
      }
      return Failed{"xdg-open found no program for it"};
    }
    if (done < 0 && errno != EINTR) return {};
    ::nanosleep(&step, nullptr);
  }
  last_opener = pid;
  return {};
}

}  // namespace vemla::frontends::sdl
