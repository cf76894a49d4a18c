// map_watch COMMAND [ARGS...]: starts COMMAND under the X server of $DISPLAY and prints, once its
// first top-level window is mapped, "pid N" and "mapped_ms T": the wall-clock milliseconds from
// the start to that map, as the X server reports it. The program is left running. Used by
// bench/window_vs_dosbox to time two programs the same way; without a window manager, a mapped
// window is one on the screen.
#include <X11/Xlib.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: map_watch COMMAND [ARGS...]\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "map_watch: cannot open the display\n");
    return 1;
  }
  // Every window mapped as a child of the root, from before the program starts.
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);

  const auto started = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    execvp(argv[1], argv + 1);
    std::perror("map_watch: exec");
    _exit(127);
  }
  if (pid < 0) {
    std::perror("map_watch: fork");
    return 1;
  }
  const int fd = ConnectionNumber(display);
  const auto deadline = started + std::chrono::seconds(20);
  for (;;) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == MapNotify && !event.xmap.override_redirect) {
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
                .count();
        std::printf("pid %d\nmapped_ms %.1f\n", static_cast<int>(pid), ms);
        return 0;
      }
    }
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      std::fprintf(stderr, "map_watch: %s ended before it mapped a window\n", argv[1]);
      return 1;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      std::fprintf(stderr, "map_watch: no window within 20 s\n");
      return 1;
    }
    pollfd wait_for{fd, POLLIN, 0};
    poll(&wait_for, 1, 10);
  }
}
