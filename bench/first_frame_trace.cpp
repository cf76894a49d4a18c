// Loaded into `vemla` with LD_PRELOAD by bench/idle_cpu: writes the wall-clock time of the steps
// up to the first presented frame to the file named by VEMLA_BENCH_TRACE, one "step nanoseconds"
// line each, and passes every call on to SDL unchanged.
#include <SDL.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

long long now_ns() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec;
}

void note(const char* step) {
  const char* path = std::getenv("VEMLA_BENCH_TRACE");
  if (path == nullptr) return;
  if (std::FILE* out = std::fopen(path, "a")) {
    std::fprintf(out, "%s %lld\n", step, now_ns());
    std::fclose(out);
  }
}

template <typename F>
F real(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// The dynamic loader has mapped the program and its libraries when this runs.
[[gnu::constructor]] void loaded() { note("loaded"); }

}  // namespace

extern "C" {

int SDL_Init(Uint32 flags) {
  static const auto next = real<decltype(&SDL_Init)>("SDL_Init");
  const int result = next(flags);
  note("video_ready");
  return result;
}

SDL_Window* SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags) {
  static const auto next = real<decltype(&SDL_CreateWindow)>("SDL_CreateWindow");
  SDL_Window* window = next(title, x, y, w, h, flags);
  note("window_created");
  return window;
}

SDL_Renderer* SDL_CreateRenderer(SDL_Window* window, int index, Uint32 flags) {
  static const auto next = real<decltype(&SDL_CreateRenderer)>("SDL_CreateRenderer");
  SDL_Renderer* renderer = next(window, index, flags);
  note("renderer_created");
  return renderer;
}

void SDL_ShowWindow(SDL_Window* window) {
  static const auto next = real<decltype(&SDL_ShowWindow)>("SDL_ShowWindow");
  next(window);
  note("window_shown");
}

void SDL_StartTextInput(void) {
  static const auto next = real<decltype(&SDL_StartTextInput)>("SDL_StartTextInput");
  next();
  note("text_input_started");
}

// With the accelerated renderer: the first upload begins when the game has drawn its title
// screen and asks for a key.
int SDL_LockTexture(SDL_Texture* texture, const SDL_Rect* rect, void** pixels, int* pitch) {
  static const auto next = real<decltype(&SDL_LockTexture)>("SDL_LockTexture");
  static bool first = true;
  if (first) {
    first = false;
    note("first_upload_begins");
  }
  return next(texture, rect, pixels, pitch);
}

void SDL_UnlockTexture(SDL_Texture* texture) {
  static const auto next = real<decltype(&SDL_UnlockTexture)>("SDL_UnlockTexture");
  static bool first = true;
  next(texture);
  if (first) {
    first = false;
    note("first_upload_done");
  }
}

// The window's own framebuffer (the software renderer) is shown with this call.
int SDL_UpdateWindowSurface(SDL_Window* window) {
  static const auto next = real<decltype(&SDL_UpdateWindowSurface)>("SDL_UpdateWindowSurface");
  static bool first = true;
  if (first) note("first_present_called");
  const int result = next(window);
  if (first) {
    first = false;
    note("first_frame_presented");
  }
  return result;
}

// The accelerated renderer's texture is shown with this one.
void SDL_RenderPresent(SDL_Renderer* renderer) {
  static const auto next = real<decltype(&SDL_RenderPresent)>("SDL_RenderPresent");
  static bool first = true;
  if (first) note("first_present_called");
  next(renderer);
  if (first) {
    first = false;
    note("first_frame_presented");
  }
}

}  // extern "C"
