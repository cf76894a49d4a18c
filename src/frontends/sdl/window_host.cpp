#include "frontends/sdl/window_host.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <span>
#include <string_view>
#include <utility>

#include "frontends/sdl/key_translation.hpp"
#include "frontends/sdl/message_box.hpp"
#include "frontends/sdl/print_letters.hpp"
#include "frontends/sdl/viewer.hpp"
#include "frontends/sdl/window_manager.hpp"
#include "frontends/shared/cp437.hpp"
#include "frontends/shared/no_display.hpp"
#include "frontends/shared/run_messages.hpp"
#include "frontends/shared/solved.hpp"
#include "platform/utf8_path.hpp"

namespace vemla::frontends::sdl {

namespace {

// SDL's video drivers that show nothing to anyone: SDL falls back on them when no display can
// be reached, and the game would then wait for keys that never come.
constexpr std::array<std::string_view, 3> kUnseenDrivers{"offscreen", "dummy", "evdev"};

bool is_unseen(std::string_view driver) {
  return std::find(kUnseenDrivers.begin(), kUnseenDrivers.end(), driver) != kUnseenDrivers.end();
}

std::string_view environment(const char* name) {
  const char* value = SDL_getenv(name);
  return value == nullptr ? std::string_view() : std::string_view(value);
}

// The drivers SDL may try, in its own order, when the player names none: those that show a
// window. Wayland is left out where it cannot be reached (no runtime folder and no absolute
// socket path), which spares the player its library's complaint on standard error.
std::vector<std::string> visible_drivers() {
  const bool wayland_reachable =
      !environment("XDG_RUNTIME_DIR").empty() || environment("WAYLAND_DISPLAY").starts_with('/');
  std::vector<std::string> drivers;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const std::string_view name = SDL_GetVideoDriver(i);
    if (is_unseen(name) || (name == "wayland" && !wayland_reachable)) continue;
    drivers.emplace_back(name);
  }
  return drivers;
}

// Why none of them showed a window, in the player's words; SDL's own where the system has no
// display variables to name.
Failed no_display(const std::vector<std::string>& tried) {
#ifdef _WIN32
  (void)tried;
  return {std::string("no display: ") + SDL_GetError()};
#else
  return {no_display_reason(tried, [](const char* name) { return SDL_getenv(name); })};
#endif
}

Failed sdl_error(std::string_view what) { return {std::string(what) + ": " + SDL_GetError()}; }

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

// The screen's colours in a pixel format.
std::array<std::uint32_t, 16> palette_in(const SDL_PixelFormat* format) {
  std::array<std::uint32_t, 16> palette{};
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const std::uint32_t rgb = platform::kPalette[i];
    palette[i] = SDL_MapRGB(format, static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8),
                            static_cast<Uint8>(rgb));
  }
  return palette;
}

// Whether the scaler can write a surface's pixels itself: 32 bits of 8-bit channels.
bool scaler_writes(const SDL_PixelFormat* format) {
  return format->BytesPerPixel == 4 && format->Rloss == 0 && format->Gloss == 0 &&
         format->Bloss == 0;
}

}  // namespace

WindowHost::~WindowHost() {
  texture_.reset();
  renderer_.reset();
  staging_.reset();
  window_.reset();
  late_words_->close();
  if (video_) SDL_Quit();
}

Result<> WindowHost::open_video() {
  // Only a driver that shows a window, unless the player asks for another one by name.
  const std::string_view asked = environment("SDL_VIDEODRIVER");
  const std::vector<std::string> drivers = visible_drivers();
  if (asked.empty()) {
    if (drivers.empty()) return no_display(drivers);
    std::string list;
    for (const std::string& driver : drivers) list += (list.empty() ? "" : ",") + driver;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, list.c_str());
  }
  if (config_.renderer == Renderer::software) {
    // The window's own framebuffer, not a texture of a GPU renderer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  // Before SDL opens the display: SDL keeps the handler it finds and puts it back at its end.
  ignore_messages_to_closed_windows();
  // The game takes key presses and never a composed character: the X input method gets an empty
  // table of compose sequences (the system's own empty one) instead of parsing the locale's,
  // half a megabyte in a UTF-8 locale, at each start; and where no session bus runs, none is
  // started for SDL (it would spawn dbus-launch). A player's own setting of either is kept.
  if (environment("XCOMPOSEFILE").empty()) {
    SDL_setenv("XCOMPOSEFILE", "/usr/share/X11/locale/C/Compose", 1);
  }
  if (environment("DBUS_SESSION_BUS_ADDRESS").empty()) {
    SDL_setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    // A driver the player named has only SDL's words for what went wrong.
    if (!asked.empty()) return sdl_error("no display (SDL_VIDEODRIVER=" + std::string(asked) + ")");
    return no_display(drivers);
  }
  video_ = true;
  late_words_->wake_with_sdl([this] { events_.wake(); });
  const char* current = SDL_GetCurrentVideoDriver();
  const std::string_view driver = current == nullptr ? std::string_view() : current;
  if (is_unseen(driver) && asked.find(driver) == std::string_view::npos) {
    return Failed{"no display: SDL found only its " + std::string(driver) + " video driver"};
  }
  return {};
}

Result<> WindowHost::open() {
  if (Result<> video = open_video(); !video) return video;

  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 && SDL_GetDisplayBounds(0, &usable) != 0) {
    usable = {0, 0, kPictureSize.width, kPictureSize.height};
  }
  const Size usable_size{usable.w, usable.h};
  Size size = config_.scale        ? window_for_scale(*config_.scale)
              : config_.remembered ? usable_window_size(*config_.remembered, usable_size)
                                   : fitting_window_size(usable_size);
  // Whole scales only: the window the picture fills, with no black band around it.
  if (config_.fit.whole_scales) size = whole_scale_window(size);
  // In the middle of the usable area; hidden until it is fullscreen, if it starts so.
  const int x = usable.x + std::max(0, (usable.w - size.width) / 2);
  const int y = usable.y + std::max(0, (usable.h - size.height) / 2);
  window_.reset(SDL_CreateWindow("Vemla", x, y, size.width, size.height,
                                 SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN));
  if (!window_) return sdl_error("no window");
  SDL_SetWindowMinimumSize(window_.get(), kSmallestWindow.width, kSmallestWindow.height);
  windowed_ = {x, y, size.width, size.height};

  // SDL's own hint for a renderer also asks for one.
  const std::string_view render_driver = environment("SDL_RENDER_DRIVER");
  if (config_.renderer == Renderer::accelerated) {
    const Uint32 flags = render_driver.empty() ? SDL_RENDERER_ACCELERATED : 0;
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, flags));
    if (!renderer_) return sdl_error("no accelerated renderer");
  }

  if (config_.fullscreen) set_fullscreen(true);
  opened_ = {fullscreen_, {windowed_.w, windowed_.h}};
  SDL_ShowWindow(window_.get());
  events_.watch(window_.get());
  SDL_StartTextInput();
  SDL_PumpEvents();  // brings in the keyboard's lock state
  return {};
}

void WindowHost::tell(const std::string& line) {
  std::cerr << "vemla: " << line << '\n';
  // Without a display there is no box, and the line has said it.
  show_message(SDL_MESSAGEBOX_WARNING, wrapped(line), window_.get());
  // The keys that closed the box are not the game's.
  if (window_) drop_typed_ahead();
}

bool WindowHost::ask(const std::string& question, const char* yes, const char* no) {
  std::cerr << "vemla: " << question << '\n';
  constexpr int kYes = 1;
  constexpr int kNo = 0;
  const std::array<SDL_MessageBoxButtonData, 2> buttons{{
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kYes, yes},
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kNo, no},
  }};
  const std::string text = wrapped(question);
  const SDL_MessageBoxData box{
      SDL_MESSAGEBOX_INFORMATION,       window_.get(),  "Vemla", text.c_str(),
      static_cast<int>(buttons.size()), buttons.data(), nullptr};
  // A question that could not be shown takes the answer of its Return key.
  const int answer = show_message_box(box);
  if (window_) drop_typed_ahead();
  return answer != kNo;
}

bool WindowHost::num_lock_at_start() const { return (SDL_GetModState() & KMOD_NUM) != 0; }

WindowState WindowHost::state() const {
  WindowState state;
  state.fullscreen = fullscreen_;
  state.windowed = {windowed_.w, windowed_.h};
  if (!fullscreen_ && window_)
    SDL_GetWindowSize(window_.get(), &state.windowed.width, &state.windowed.height);
  return state;
}

void WindowHost::present(const platform::Display& screen,
                         std::span<const platform::PixelRect> changed) {
  screen_ = &screen;
  for (const platform::PixelRect& rect : changed) changed_.add(rect);
}

void WindowHost::ended(const platform::RunResult& result) {
  show();
  if (result.saved_beside) tell(saved_beside_line(*result.saved_beside));
  if (!result.ended || result.closed) return;
  drop_typed_ahead();
  next_key(true);
}

std::optional<platform::HostKey> WindowHost::next_key(bool wait) {
  // Each time SDL reads the display's events costs more than a key's picture: the events SDL has
  // queued are taken first, and the display is read only when the wait says something came.
  bool read = false;
  for (;;) {
    take_waiting_events();
    if (const std::optional<platform::HostKey> key =
            pending_.next(game_ ? view_of(*game_) : GameView{})) {
      return key;
    }
    if (window_action_ != WindowAction::none) {
      do_window_action();
      continue;
    }
    if (const std::vector<std::string> lines = late_words_->take(); !lines.empty()) {
      for (const std::string& line : lines) tell(line);
      continue;
    }
    // Keys typed ahead are read before the picture is drawn: a burst gets one picture.
    if (!read && events_.ready()) {
      SDL_PumpEvents();
      read = true;
      continue;
    }
    // Every key so far is answered: now the picture is worth showing.
    show();
    if (!wait) return std::nullopt;
    // Sleeps until the next event; a failed wait can only end the game.
    if (!events_.sleep()) return platform::HostKey::close_request();
    read = true;
  }
}

void WindowHost::ask_to_close() {
  SDL_Event event{};
  event.type = SDL_QUIT;
  SDL_PushEvent(&event);
  events_.wake();
}

void WindowHost::take_waiting_events() {
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) handle(event);
}

void WindowHost::drop_typed_ahead() {
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
  SDL_FlushEvents(SDL_MOUSEBUTTONDOWN, SDL_MOUSEWHEEL);
  pending_.clear();
}

void WindowHost::point_at(int x, int y) {
  if (frame_size_.width == 0) return;  // nothing shown yet
  // The window's pixels, which a high-density display has more of than the window has points.
  int points_w = 0;
  int points_h = 0;
  SDL_GetWindowSize(window_.get(), &points_w, &points_h);
  int pixels_w = points_w;
  int pixels_h = points_h;
  if (renderer_) {
    SDL_GetRendererOutputSize(renderer_.get(), &pixels_w, &pixels_h);
  } else if (const SDL_Surface* surface = SDL_GetWindowSurface(window_.get())) {
    pixels_w = surface->w;
    pixels_h = surface->h;
  }
  if (points_w <= 0 || points_h <= 0) return;
  const platform::Point pixel{x * pixels_w / points_w, y * pixels_h / points_h};
  if (const std::optional<platform::Point> on_screen =
          frame_pixel_at({pixels_w, pixels_h}, frame_size_, config_.fit, pixel)) {
    pending_.push(PointerInput{PointerInput::Kind::press, *on_screen});
  }
}

void WindowHost::handle(const SDL_Event& event) {
  using Kind = platform::HostKey::Kind;
  switch (event.type) {
    case SDL_QUIT:  // the window's close button, SIGINT and SIGTERM
      pending_.push(platform::HostKey{Kind::close, 0});
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED) reshow_ = true;
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) redraw_ = true;
      break;
    case SDL_RENDER_DEVICE_RESET:
      texture_.reset();  // gone with the device
      texture_size_ = {};
      redraw_ = true;
      break;
    case SDL_RENDER_TARGETS_RESET:
      redraw_ = true;
      break;
    case SDL_KEYDOWN: {
      after_keypad_press_ = false;
      const SDL_Keysym& key = event.key.keysym;
      if (is_fullscreen_toggle(key)) {
        if (event.key.repeat == 0) set_fullscreen(!fullscreen_);
        break;
      }
      if (is_print_key(key) || is_window_help_key(key)) {
        if (event.key.repeat == 0) {
          window_action_ = is_print_key(key) ? WindowAction::print : WindowAction::show_keys;
        }
        break;
      }
      if (const std::optional<platform::HostKey> host_key = translate_key_press(key.scancode)) {
        pending_.push(*host_key);
        after_keypad_press_ = host_key->kind == Kind::keypad;
      }
      break;
    }
    case SDL_TEXTINPUT: {
      const std::string_view text(event.text.text);
      // The host's Num Lock made this text; the emulated Num Lock has already decided the key.
      if (std::exchange(after_keypad_press_, false) && is_keypad_text(text)) break;
      for (const std::uint8_t c : cp437_from_utf8(text))
        pending_.push(platform::HostKey{Kind::character, c});
      break;
    }
    // A touch comes as the mouse's left button too, SDL's own translation.
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT) point_at(event.button.x, event.button.y);
      break;
    case SDL_MOUSEWHEEL: {
      const int notches =
          event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
      const auto kind = notches > 0 ? PointerInput::Kind::wheel_up : PointerInput::Kind::wheel_down;
      for (int n = 0; n < std::abs(notches); ++n) pending_.push(PointerInput{kind, {}});
      break;
    }
    default:
      break;
  }
}

void WindowHost::do_window_action() {
  const WindowAction action = std::exchange(window_action_, WindowAction::none);
  // The picture as the game left it, under the box.
  show();
  if (action == WindowAction::print) print_puzzle();
  if (action == WindowAction::show_keys) show_window_keys();
}

void WindowHost::print_puzzle() {
  const char* locale = nullptr;
  for (const char* name : {"LC_ALL", "LC_PAPER", "LANG"}) {
    locale = SDL_getenv(name);
    if (locale != nullptr && *locale != '\0') break;
  }
  const std::time_t now = std::time(nullptr);
  const std::tm* local = std::localtime(&now);  // one thread: the shared result is safe here
  const Result<std::filesystem::path> printed = print_letters(
      game_ != nullptr ? game_->board() : puzzle::Board{}, config_.folder,
      paper_for_locale(locale != nullptr ? locale : ""), local != nullptr ? *local : std::tm{});
  if (!printed) {
    tell(printed.reason());
    return;
  }
  const std::string where = platform::utf8_string(*printed);
  std::cerr << "vemla: the puzzle is printed to " << where << '\n';
  // The opener may take seconds to find a viewer: the game plays on, and hears of it later.
  open_with_desktop(*printed, [words = late_words_, where](const Result<>& opened) {
    if (!opened) {
      words->add("The puzzle is printed to " + where + " (it was not opened: " + opened.reason() +
                 ").");
    }
  });
}

void WindowHost::show_window_keys() {
  const std::string text =
      "The window's own keys:\n"
      "  Alt+Enter: full screen, and back\n"
      "  Ctrl+P: the puzzle with your letters, printed on one page as a PDF in " +
      platform::utf8_string(config_.folder) +
      "\n  F1: this box\n\n"
      "The mouse (or a finger):\n"
      "  a cell: the cursor goes there; the cursor's cell: Across or Down\n"
      "  a clue box: its direction is current; the wheel: the next or previous clue\n"
      "  Y or N, C or R on a question: that answer; the title or a Press Any Key box: a key";
  show_message(SDL_MESSAGEBOX_INFORMATION, text, window_.get());
  drop_typed_ahead();
}

void WindowHost::title_solved() {
  const bool solved = game_ != nullptr && grid_solved(game_->board());
  if (solved == titled_solved_ || !window_) return;
  titled_solved_ = solved;
  SDL_SetWindowTitle(window_.get(), solved ? "Vemla - solved" : "Vemla");
}

void WindowHost::show() {
  title_solved();
  if (screen_ == nullptr) return;  // nothing to show before the first picture
  // The window shows the screen as the game left it when it asked for this key: the pixels are
  // read where they are, without a copy.
  const Size size{platform::kScreenWidth, screen_->frame_height()};
  if (size != frame_size_) redraw_ = true;
  frame_size_ = size;
  // A key changes a cell or two: only the window's pixels that show them are drawn and shown
  // again, with the window's own framebuffer.
  if (!redraw_ && !changed_.empty() && !redraw_changed()) redraw_ = true;
  changed_.clear();
  if (redraw_) {
    if (!(renderer_ ? draw_into_texture() : draw_into_surface())) return;
    redraw_ = false;
    reshow_ = true;
  }
  if (!reshow_) return;
  reshow_ = false;
  if (renderer_) {
    SDL_RenderClear(renderer_.get());
    SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, nullptr);
    SDL_RenderPresent(renderer_.get());
  } else {
    SDL_UpdateWindowSurface(window_.get());
  }
}

bool WindowHost::redraw_changed() {
  if (renderer_) return false;  // a streaming texture keeps no pixels between locks
  SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
  if (surface == nullptr || surface != drawn_surface_ || !scaler_ ||
      scaler_format_ != surface->format->format) {
    return false;
  }
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
  const PixelBuffer target{
      static_cast<std::uint32_t*>(surface->pixels), surface->pitch / 4, {surface->w, surface->h}};
  const Rect into = picture_rect(target.size, frame_size_, config_.fit);
  std::array<SDL_Rect, platform::Damage::kMostRects> shown{};
  int count = 0;
  for (const platform::PixelRect& r : changed_.rects()) {
    const Rect drawn = scaler_->redraw(screen_->frame_pixels(), frame_size_,
                                       {r.x, r.y, r.width, r.height}, into, target);
    if (drawn.width > 0 && drawn.height > 0) {
      shown[static_cast<std::size_t>(count++)] = {drawn.x, drawn.y, drawn.width, drawn.height};
    }
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (count > 0) SDL_UpdateWindowSurfaceRects(window_.get(), shown.data(), count);
  return true;
}

void WindowHost::draw_frame(const PixelBuffer& target, std::uint32_t pixel_format) {
  if (!scaler_ || scaler_format_ != pixel_format) {
    SDL_PixelFormat* format = SDL_AllocFormat(pixel_format);
    if (format == nullptr) return;
    scaler_.emplace(palette_in(format), SDL_MapRGB(format, 0, 0, 0));
    SDL_FreeFormat(format);
    scaler_format_ = pixel_format;
  }
  const Rect rect = picture_rect(target.size, frame_size_, config_.fit);
  scaler_->draw(screen_->frame_pixels(), frame_size_, rect, target);
}

bool WindowHost::draw_into_surface() {
  // A new surface after every change of size.
  SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
  if (surface == nullptr) return false;
  SDL_Surface* drawn = surface;
  if (!scaler_writes(surface->format)) {
    if (!staging_ || staging_->w != surface->w || staging_->h != surface->h) {
      staging_.reset(
          SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_RGB888));
      if (!staging_) return false;
    }
    drawn = staging_.get();
  }
  if (SDL_MUSTLOCK(drawn) && SDL_LockSurface(drawn) != 0) return false;
  draw_frame({static_cast<std::uint32_t*>(drawn->pixels), drawn->pitch / 4, {drawn->w, drawn->h}},
             drawn->format->format);
  if (SDL_MUSTLOCK(drawn)) SDL_UnlockSurface(drawn);
  if (drawn != surface) SDL_BlitSurface(drawn, nullptr, surface, nullptr);
  // Rows can be drawn again only where the scaler writes the window's pixels itself.
  drawn_surface_ = drawn == surface ? surface : nullptr;
  return true;
}

bool WindowHost::draw_into_texture() {
  int width = 0;
  int height = 0;
  if (SDL_GetRendererOutputSize(renderer_.get(), &width, &height) != 0) return false;
  if (!texture_ || texture_size_ != Size{width, height}) {
    texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, width, height));
    if (!texture_) return false;
    texture_size_ = {width, height};
  }
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_.get(), nullptr, &pixels, &pitch) != 0) return false;
  draw_frame({static_cast<std::uint32_t*>(pixels), pitch / 4, texture_size_},
             SDL_PIXELFORMAT_ARGB8888);
  SDL_UnlockTexture(texture_.get());
  return true;
}

void WindowHost::set_fullscreen(bool on) {
  if (on == fullscreen_) return;
  SDL_Window* window = window_.get();
  if (on) {
    SDL_GetWindowPosition(window, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window, &windowed_.w, &windowed_.h);
    fullscreen_by_hand_ = !window_manager_does_fullscreen(window);
    if (fullscreen_by_hand_) {
      SDL_Rect screen{};
      const int display = std::max(0, SDL_GetWindowDisplayIndex(window));
      if (SDL_GetDisplayBounds(display, &screen) != 0) return;
      SDL_SetWindowBordered(window, SDL_FALSE);
      SDL_SetWindowPosition(window, screen.x, screen.y);
      SDL_SetWindowSize(window, screen.w, screen.h);
    } else if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
      return;
    }
  } else if (fullscreen_by_hand_) {
    SDL_SetWindowSize(window, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window, windowed_.x, windowed_.y);
    SDL_SetWindowBordered(window, SDL_TRUE);
  } else {
    SDL_SetWindowFullscreen(window, 0);
  }
  fullscreen_ = on;
  redraw_ = true;
}

}  // namespace vemla::frontends::sdl
