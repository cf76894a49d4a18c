// The game's window: shows the emulated screen sharp and 4:3 at any size, and hands over the keys
// typed.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "app/game.hpp"
#include "frontends/sdl/event_wait.hpp"
#include "frontends/sdl/late_words.hpp"
#include "frontends/shared/input_queue.hpp"
#include "frontends/shared/picture_fit.hpp"
#include "frontends/shared/result.hpp"
#include "frontends/shared/sharp_scaler.hpp"
#include "frontends/shared/window_options.hpp"
#include "platform/display.hpp"
#include "platform/host.hpp"

namespace vemla::frontends::sdl {

struct WindowConfig {
  std::filesystem::path folder = ".";  // the game's folder, where Ctrl+P puts its PDF
  FitRules fit;
  Renderer renderer = Renderer::software;
  bool fullscreen = false;
  std::optional<int> scale;        // a window of this many times 640x480
  std::optional<Size> remembered;  // else the size it had last time, if it still fits
};

// The window as the player leaves it, for the settings file.
struct WindowState {
  bool fullscreen = false;
  Size windowed;  // the inner size it has, or goes back to, out of fullscreen
};

class WindowHost : public platform::Host {
 public:
  explicit WindowHost(const WindowConfig& config) : config_(config) {}
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;
  ~WindowHost() override;

  // Opens the window, or says what went wrong.
  Result<> open();
  // The game that the pointer's clicks are read against; without one they type nothing.
  void follow(const app::Game& game) { game_ = &game; }
  // Tells the player something beyond the game's pictures: a line on standard error and a box
  // over the window (or alone, before the window is open), which waits for its OK.
  void tell(const std::string& line);
  // Asks the player in a box with two buttons (Return gives yes, Esc no), the question on standard
  // error too. A box closed without an answer, or none at all, counts as yes: the safe answer.
  bool ask(const std::string& question, const char* yes, const char* no);

  // The picture is drawn once the keys typed so far are answered: a burst of keys gets one
  // picture, not one each, and only where the screen changed.
  void present(const platform::Display& screen,
               std::span<const platform::PixelRect> changed) override;
  std::optional<platform::HostKey> next_key(bool wait) override;
  // The farewell screen stays until the player presses a key or closes the window.
  void ended(const platform::RunResult& result) override;
  bool num_lock_at_start() const override;
  // From any thread: a close request, as the window's close button makes.
  void ask_to_close();

  WindowState state() const;
  // The state open() made, before any event could change it: a resize that comes while the game
  // starts is the player's too.
  const WindowState& opened_state() const { return opened_; }

 private:
  struct SdlDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
  };

  Result<> open_video();
  // Forgets the keys typed ahead, so that the last answer's key repeat does not end the
  // farewell screen as soon as it appears.
  void drop_typed_ahead();
  // Takes every event in SDL's queue, without reading more from the display.
  void take_waiting_events();
  void handle(const SDL_Event& event);
  // A click or a tap at a point of the window, on the screen it shows.
  void point_at(int x, int y);
  // Brings the window up to date: scales the screen again when it or the window's size changed,
  // and shows the window's pixels again when they were covered.
  void show();
  bool draw_into_surface();
  // Only the window's pixels that show the changed parts of the screen; false when the window's
  // pixels are not the last picture's (then all is drawn again).
  bool redraw_changed();
  bool draw_into_texture();
  void draw_frame(const PixelBuffer& target, std::uint32_t pixel_format);
  void set_fullscreen(bool on);
  // The window's title says when the grid is solved: a word outside the picture.
  void title_solved();
  // The window's own keys, done once the game has had the keys typed before them.
  void do_window_action();
  void print_puzzle();
  void show_window_keys();

  WindowConfig config_;
  bool video_ = false;
  EventWait events_;
  std::unique_ptr<SDL_Window, SdlDeleter> window_;
  std::unique_ptr<SDL_Renderer, SdlDeleter> renderer_;  // only with the accelerated renderer
  std::unique_ptr<SDL_Texture, SdlDeleter> texture_;
  Size texture_size_;
  // For a window surface whose pixels are not 32-bit: drawn here, then converted.
  std::unique_ptr<SDL_Surface, SdlDeleter> staging_;

  const platform::Display* screen_ = nullptr;  // the screen as last presented
  Size frame_size_;                            // its size when the window's pixels were drawn
  // Where the screen changed since the window's pixels were drawn.
  platform::Damage changed_;
  const SDL_Surface* drawn_surface_ = nullptr;  // the window surface the last picture is in
  bool redraw_ = false;                         // the window's size or pixels are new: scale again
  bool reshow_ = false;                         // the window was uncovered: show its pixels again
  std::optional<SharpScaler> scaler_;
  std::uint32_t scaler_format_ = 0;

  bool fullscreen_ = false;
  bool fullscreen_by_hand_ = false;  // no window manager does it: the window covers the screen
  SDL_Rect windowed_{};              // where the window goes back to out of fullscreen
  WindowState opened_;

  InputQueue pending_;
  bool after_keypad_press_ = false;
  const app::Game* game_ = nullptr;
  bool titled_solved_ = false;
  enum class WindowAction : std::uint8_t { none, print, show_keys };
  WindowAction window_action_ = WindowAction::none;
  // Shared with the threads that wait for the desktop's opener, which may outlive the window.
  std::shared_ptr<LateWords> late_words_ = std::make_shared<LateWords>();
};

}  // namespace vemla::frontends::sdl
