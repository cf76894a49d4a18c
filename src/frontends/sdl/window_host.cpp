#include "frontends/sdl/window_host.hpp"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "frontends/sdl/key_translation.hpp"
#include "frontends/sdl/report.hpp"
#include "frontends/shared/cp437.hpp"
#include "frontends/shared/run_messages.hpp"

namespace vemla::frontends::sdl {

namespace {

constexpr int kWidth = platform::kScreenWidth;
constexpr int kHeight = platform::kScreenHeight;

// The largest whole multiple of the 640x480 picture that fits the desktop's usable area.
int window_scale() {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  return std::max(1, std::min(usable.w / kWidth, usable.h / kHeight));
}

std::string sdl_error(std::string_view what) { return std::string(what) + ": " + SDL_GetError(); }

// A message box shows each line as it is given: the words in lines of about 60 characters.
std::string wrapped(std::string_view text) {
  constexpr std::size_t kWidth = 60;
  std::string out;
  std::size_t line_start = 0;
  while (!text.empty()) {
    const std::size_t space = text.find(' ');
    const std::string_view word = text.substr(0, space);
    if (out.size() > line_start && out.size() - line_start + 1 + word.size() > kWidth) {
      out += '\n';
      line_start = out.size();
    } else if (out.size() > line_start) {
      out += ' ';
    }
    out += word;
    text.remove_prefix(space == std::string_view::npos ? text.size() : space + 1);
  }
  return out;
}

}  // namespace

WindowHost::~WindowHost() {
  texture_.reset();
  renderer_.reset();
  window_.reset();
  if (video_) SDL_Quit();
}

std::string WindowHost::open() {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return sdl_error("no video");
  video_ = true;
  // Without a display SDL falls back to a driver that draws where nobody sees it, and the game
  // would wait for keys that never come. Such a driver serves only when asked for by name.
  const std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy") &&
      (asked == nullptr || std::string_view(asked).find(driver) == std::string_view::npos)) {
    return "no display: SDL found only its " + std::string(driver) + " video driver";
  }

  const int scale = window_scale();
  window_.reset(SDL_CreateWindow("Vemla", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 kWidth * scale, kHeight * scale, SDL_WINDOW_RESIZABLE));
  if (!window_) return sdl_error("no window");
  SDL_SetWindowMinimumSize(window_.get(), kWidth, kHeight);
  renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
  if (!renderer_) return sdl_error("no renderer");
  // Whole multiples only, centred, the rest black: the picture stays sharp and 4:3 at any size.
  SDL_RenderSetLogicalSize(renderer_.get(), kWidth, kHeight);
  SDL_RenderSetIntegerScale(renderer_.get(), SDL_TRUE);
  texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                   SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight));
  if (!texture_) return sdl_error("no texture");
  SDL_StartTextInput();
  SDL_PumpEvents();  // brings in the keyboard's lock state
  return "";
}

void WindowHost::tell(const std::string& line) {
  std::cerr << "vemla: " << line << '\n';
  // Without a display there is no box, and the line has said it.
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, "Vemla", wrapped(line).c_str(), window_.get());
  // The keys that closed the box are not the game's.
  if (window_) drop_typed_ahead();
}

bool WindowHost::num_lock_at_start() const { return (SDL_GetModState() & KMOD_NUM) != 0; }

void WindowHost::present(const platform::Display& screen) {
  screen_ = &screen;
  upload(screen);
  show();
}

void WindowHost::ended(const platform::RunResult& result) {
  if (result.save_failure) {
    // On Windows a box: the window has no console to say it in.
    report_error(save_failure_line(*result.save_failure));
  }
  if (result.saved_beside) tell(saved_beside_line(*result.saved_beside));
  if (!result.ended || result.closed) return;
  drop_typed_ahead();
  next_key(true);
}

std::optional<platform::HostKey> WindowHost::next_key(bool wait) {
  for (;;) {
    if (!pending_.empty()) {
      const platform::HostKey key = pending_.front();
      pending_.pop_front();
      return key;
    }
    SDL_Event event;
    if (wait) {
      // Sleeps until the next event; a failed wait can only end the game.
      if (SDL_WaitEvent(&event) == 0) return platform::HostKey::close_request();
    } else if (SDL_PollEvent(&event) == 0) {
      return std::nullopt;
    }
    handle(event);
  }
}

void WindowHost::drop_typed_ahead() {
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
  pending_.clear();
}

void WindowHost::handle(const SDL_Event& event) {
  using Kind = platform::HostKey::Kind;
  switch (event.type) {
    case SDL_QUIT:  // the window's close button, SIGINT and SIGTERM
      pending_.push_back({Kind::close, 0});
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
          event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        show();
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      if (screen_ != nullptr) upload(*screen_);
      show();
      break;
    case SDL_KEYDOWN: {
      after_keypad_press_ = false;
      const SDL_Keysym& key = event.key.keysym;
      if (is_fullscreen_toggle(key)) {
        if (event.key.repeat == 0) toggle_fullscreen();
        break;
      }
      if (const std::optional<platform::HostKey> host_key = translate_key_press(key.scancode)) {
        pending_.push_back(*host_key);
        after_keypad_press_ = host_key->kind == Kind::keypad;
      }
      break;
    }
    case SDL_TEXTINPUT: {
      const std::string_view text(event.text.text);
      // The host's Num Lock made this text; the emulated Num Lock has already decided the key.
      if (std::exchange(after_keypad_press_, false) && is_keypad_text(text)) break;
      for (const std::uint8_t c : cp437_from_utf8(text)) pending_.push_back({Kind::character, c});
      break;
    }
    default:
      break;
  }
}

void WindowHost::upload(const platform::Display& screen) {
  const std::vector<std::uint8_t> frame = screen.frame();
  const int height = screen.frame_height();
  void* pixels = nullptr;
  int pitch = 0;
  const SDL_Rect area{0, 0, kWidth, height};
  if (SDL_LockTexture(texture_.get(), &area, &pixels, &pitch) != 0) return;
  for (int y = 0; y < height; ++y) {
    const std::span<const std::uint8_t> in(frame.data() + static_cast<std::size_t>(y) * kWidth,
                                           kWidth);
    auto* row = static_cast<std::uint32_t*>(pixels) + static_cast<std::ptrdiff_t>(y) * (pitch / 4);
    for (int x = 0; x < kWidth; ++x) row[x] = 0xFF000000U | platform::kPalette[in[x] & 0x0F];
  }
  SDL_UnlockTexture(texture_.get());
  uploaded_height_ = height;
}

void WindowHost::show() {
  SDL_Renderer* renderer = renderer_.get();
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  // The 640x400 text screen sits in the middle of the 640x480 picture with black above and
  // below: stretching it to 4:3 would take an uneven scale and blur its rows.
  const SDL_Rect source{0, 0, kWidth, uploaded_height_};
  const SDL_Rect target{0, (kHeight - uploaded_height_) / 2, kWidth, uploaded_height_};
  SDL_RenderCopy(renderer, texture_.get(), &source, &target);
  SDL_RenderPresent(renderer);
}

void WindowHost::toggle_fullscreen() {
  const bool fullscreen = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(window_.get(), fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

}  // namespace vemla::frontends::sdl
