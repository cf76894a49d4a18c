// On POSIX systems: the signals reach a thread of their own through a pipe (a handler may do no
// more than write a byte), which keeps the letters and then hands the window a close request or
// ends the program. The X server's going away ends the program from inside Xlib, on the game's
// thread, which keeps the letters first.
#include <SDL.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <thread>
#include <utility>

#include "frontends/sdl/session_end.hpp"

#if defined(SDL_VIDEO_DRIVER_X11) && defined(VEMLA_X11)
#include <X11/Xlib.h>
#endif

namespace vemla::frontends::sdl {

namespace {

constexpr std::array<int, 3> kSignals{SIGINT, SIGTERM, SIGHUP};
constexpr unsigned char kStop = 0;  // not a signal: the thread's end

int signal_pipe_in = -1;  // the write end, for the handler
SessionEnd* session = nullptr;

extern "C" void on_signal(int number) {
  const int saved = errno;
  const auto byte = static_cast<unsigned char>(number);
  // A full pipe drops the byte: the signals before it are still to be handled.
  [[maybe_unused]] const ssize_t written = ::write(signal_pipe_in, &byte, 1);
  errno = saved;
}

// Ends the program as the signal itself would have, so that whoever sent it sees so.
[[noreturn]] void leave_by(int number) {
  std::signal(number, SIG_DFL);
  std::raise(number);
  std::_Exit(128 + number);
}

#if defined(SDL_VIDEO_DRIVER_X11) && defined(VEMLA_X11)
XIOErrorHandler previous_io_handler = nullptr;
#endif

}  // namespace

struct SessionEnd::System {
  static void keep(SessionEnd& end) { end.keep_letters(); }
  static bool ask_to_close(SessionEnd& end) { return end.ask_to_close(); }

  void run(SessionEnd& end) const {
    int terms = 0;
    for (;;) {
      unsigned char number = kStop;
      const ssize_t got = ::read(pipe_out, &number, 1);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0 || number == kStop) return;
      if (number == SIGINT) {
        if (!ask_to_close(end)) leave_by(SIGINT);
        continue;
      }
      keep(end);
      if (number == SIGHUP || ++terms > 1 || !ask_to_close(end)) leave_by(number);
    }
  }

#if defined(SDL_VIDEO_DRIVER_X11) && defined(VEMLA_X11)
  // Xlib calls this when the connection to the X server is lost; it must not return.
  static int on_lost_display(Display* /*display*/) {
    std::cerr << "vemla: the connection to the display was lost" << std::endl;
    if (session != nullptr) keep(*session);
    std::exit(1);
  }
#endif

  int pipe_out = -1;
  std::thread thread;
};

SessionEnd::SessionEnd(std::filesystem::path folder)
    : folder_(std::move(folder)), system_(std::make_unique<System>()) {
  session = this;
  // SDL would turn SIGINT and SIGTERM into the same close request as the window's close button.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  std::array<int, 2> ends{};
  if (::pipe2(ends.data(), O_CLOEXEC) == 0) {
    ::fcntl(ends[1], F_SETFL, O_NONBLOCK);
    system_->pipe_out = ends[0];
    signal_pipe_in = ends[1];
    system_->thread = std::thread([this] { system_->run(*this); });
    struct sigaction action {};
    action.sa_handler = on_signal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const int number : kSignals) sigaction(number, &action, nullptr);
  }
#if defined(SDL_VIDEO_DRIVER_X11) && defined(VEMLA_X11)
  previous_io_handler = XSetIOErrorHandler(System::on_lost_display);
#endif
#ifdef __linux__
  // SDL shows an X11 message box in a process it forks from the game's, and waits for: that
  // process ends with the game, so that a game killed or hung up under a box leaves no box on the
  // screen that answers nothing.
  static const pid_t game = ::getpid();
  ::pthread_atfork(nullptr, nullptr, [] {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != game) ::_exit(1);
  });
#endif
}

SessionEnd::~SessionEnd() {
#if defined(SDL_VIDEO_DRIVER_X11) && defined(VEMLA_X11)
  XSetIOErrorHandler(previous_io_handler);
#endif
  // From here a signal ends the program at once; those already in the pipe are still handled.
  for (const int number : kSignals) std::signal(number, SIG_DFL);
  if (system_->thread.joinable()) {
    const unsigned char stop = kStop;
    [[maybe_unused]] const ssize_t written = ::write(signal_pipe_in, &stop, 1);
    system_->thread.join();
  }
  if (signal_pipe_in >= 0) ::close(std::exchange(signal_pipe_in, -1));
  if (system_->pipe_out >= 0) ::close(system_->pipe_out);
  session = nullptr;
}

}  // namespace vemla::frontends::sdl
