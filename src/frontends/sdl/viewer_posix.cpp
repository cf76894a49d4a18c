#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <utility>

#include "frontends/sdl/viewer.hpp"

extern char** environ;

namespace vemla::frontends::sdl {

namespace {

// xdg-open hands the file to the desktop and ends, or with some desktops stays until the viewer
// closes: a run that lasts this long has found its viewer, whatever it ends with.
constexpr std::chrono::seconds kFoundViewer{3};

Result<> verdict(int status) {
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127) return Failed{"xdg-open is not installed"};
  return Failed{"xdg-open found no program for it"};
}

}  // namespace

void open_with_desktop(const std::filesystem::path& file,
                       std::function<void(const Result<>& opened)> done) {
  std::string program = "xdg-open";
  std::string argument = file.string();
  // The file's name is one argument of its own, never read by a shell.
  char* arguments[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  if (const int error = ::posix_spawnp(&pid, "xdg-open", nullptr, nullptr, arguments, environ);
      error != 0) {
    done(Failed{error == ENOENT
                    ? "xdg-open is not installed"
                    : "xdg-open could not be started (" + std::string(std::strerror(error)) + ")"});
    return;
  }
  // The opener is waited for, and so reaped, on a thread of its own, which the program's end
  // may cut short: nothing there is left half done but the wait.
  const auto started = std::chrono::steady_clock::now();
  std::thread([pid, started, done = std::move(done)] {
    int status = 0;
    pid_t ended = -1;
    do {
      ended = ::waitpid(pid, &status, 0);
    } while (ended < 0 && errno == EINTR);
    const bool found = ended != pid || std::chrono::steady_clock::now() - started >= kFoundViewer;
    done(found ? Result<>() : verdict(status));
  }).detach();
}

}  // namespace vemla::frontends::sdl
