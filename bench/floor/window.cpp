// The floor of a window that shows a 640x480 picture scaled to its size and answers keys: a bare
// X program that does only the unavoidable work. It maps a window of the size given, puts the
// whole scaled picture once, notes the time of that first picture in $FLOOR_TRACE
// ("first_frame_presented NS", as vemla's trace does), and after each key press redraws only a
// letter's cell (10x13 screen pixels, scaled) into its shared-memory image and puts that part,
// as SDL's framebuffer does. Beside the game in bench/window_keys and bench/window_launch.
// Usage: floor_window WIDTH HEIGHT
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

long long now_ns() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec;
}

// The screen pixel under window pixel (x, y), a colour of its own at each position.
std::uint32_t picture(int x, int y, int width, int height, int key) {
  const int sx = x * 640 / width;
  const int sy = y * 480 / height;
  const bool cell = sx >= 200 && sx < 210 && sy >= 100 && sy < 113;
  return cell && key % 2 == 1 ? 0x0000AAU : ((sx / 16 + sy / 16) % 2 == 0 ? 0xAAAAAAU : 0xFFFFFFU);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: floor_window WIDTH HEIGHT\n");
    return 2;
  }
  const int width = std::atoi(argv[1]);
  const int height = std::atoi(argv[2]);
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 1;
  const int screen = DefaultScreen(display);
  const Window window =
      XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(width),
                          static_cast<unsigned>(height), 0, 0, 0);
  XSelectInput(display, window, ExposureMask | KeyPressMask);
  // For the bench scripts, which find a program's window by its process.
  const long pid = getpid();
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
  XMapWindow(display, window);
  const GC gc = DefaultGC(display, screen);

  XShmSegmentInfo shm{};
  XImage* image = XShmCreateImage(
      display, DefaultVisual(display, screen), static_cast<unsigned>(DefaultDepth(display, screen)),
      ZPixmap, nullptr, &shm, static_cast<unsigned>(width), static_cast<unsigned>(height));
  if (image == nullptr) return 1;
  shm.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * height,
                     IPC_CREAT | 0600);
  shm.shmaddr = image->data = static_cast<char*>(shmat(shm.shmid, nullptr, 0));
  shm.readOnly = False;
  XShmAttach(display, &shm);
  XSync(display, False);
  shmctl(shm.shmid, IPC_RMID, nullptr);

  const auto draw = [&](int x0, int y0, int x1, int y1, int key) {
    for (int y = y0; y < y1; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(image->data + y * image->bytes_per_line);
      for (int x = x0; x < x1; ++x) row[x] = picture(x, y, width, height, key);
    }
    XShmPutImage(display, window, gc, image, x0, y0, x0, y0, static_cast<unsigned>(x1 - x0),
                 static_cast<unsigned>(y1 - y0), False);
    XSync(display, False);
  };
  // The cell's window pixels, and one more on each side for a scaler's blends.
  const int cx0 = 200 * width / 640 - 1;
  const int cy0 = 100 * height / 480 - 1;
  const int cx1 = (210 * width + 639) / 640 + 1;
  const int cy1 = (113 * height + 479) / 480 + 1;

  bool shown = false;
  int keys = 0;
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == Expose && !shown) {
      draw(0, 0, width, height, keys);
      shown = true;
      if (const char* trace = std::getenv("FLOOR_TRACE")) {
        if (std::FILE* out = std::fopen(trace, "a")) {
          std::fprintf(out, "first_frame_presented %lld\n", now_ns());
          std::fclose(out);
        }
      }
    } else if (event.type == KeyPress) {
      draw(cx0, cy0, cx1, cy1, ++keys);
    }
  }
}
