#include "frontends/web/page_host.hpp"

#include <emscripten.h>

#include <array>
#include <bit>
#include <cerrno>

#include "frontends/shared/run_messages.hpp"

// The page's side, in the page's scripts. The bodies are JavaScript, which the formatter does not
// know. The waits sleep through Asyncify on a promise that the page settles when the awaited
// thing happens, so no timer runs while the game waits.
// clang-format off
EM_JS(void, page_set_up_files,
      (const char* folder, const char* name, int no_space, int refused, int busy), {
  Module.vemlaPage.setUpFiles(UTF8ToString(folder), UTF8ToString(name),
                              {noSpace: no_space, refused: refused, busy: busy});
});
EM_ASYNC_JS(int, page_await_turn, (), { return await Module.vemlaPage.awaitTurn(); });
EM_ASYNC_JS(void, page_bring_progress, (), { await Module.vemlaPage.bringProgress(); });
EM_JS(void, page_show_screen, (const void* rgba, int width, int height, const int* rects,
                               int count),
      { Module.vemlaPage.showScreen(rgba, width, height, rects, count); });
EM_JS(int, page_canvas_size, (), { return Module.vemlaPage.canvasSize(); });
EM_JS(void, page_paint_canvas, (), { Module.vemlaPage.paintCanvas(); });
EM_JS(void, page_put_on_canvas, (const void* rgba, int width, int height, const int* rects,
                                 int count),
      { Module.vemlaPage.putOnCanvas(rgba, width, height, rects, count); });
EM_JS(void, page_set_waiting, (int waiting), { Module.vemlaPage.setWaiting(waiting !== 0); });
EM_ASYNC_JS(void, page_await_key, (), { await Module.vemlaPage.keyWanted(); });
EM_JS(void, page_game_ended, (const char* failure, int stopped), {
  Module.vemlaPage.gameEnded(UTF8ToString(failure), stopped !== 0);
});
// clang-format on

namespace vemla::frontends::web {

namespace {

// A palette colour as the canvas's RGBA bytes in memory, red first.
constexpr std::uint32_t rgba(std::uint32_t rgb) {
  static_assert(std::endian::native == std::endian::little);
  return 0xFF000000U | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
}

constexpr std::array<std::uint32_t, 16> kCanvasPalette = [] {
  std::array<std::uint32_t, 16> palette{};
  for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = rgba(platform::kPalette[i]);
  return palette;
}();

// Up to Damage::kMostRects rectangles as x, y, width, height for the page.
struct RectList {
  std::array<int, 4 * platform::Damage::kMostRects> values{};
  int count = 0;
  void add(int x, int y, int width, int height) {
    if (count == static_cast<int>(platform::Damage::kMostRects)) return;
    const auto at = static_cast<std::size_t>(4 * count++);
    values[at] = x;
    values[at + 1] = y;
    values[at + 2] = width;
    values[at + 3] = height;
  }
};

}  // namespace

PageHost::PageHost(std::string folder, std::string progress_name)
    : folder_(std::move(folder)),
      progress_name_(std::move(progress_name)),
      scaler_(kCanvasPalette, rgba(0)) {
  // A store the browser refuses fails the game's save as a full disk (storage full) or a
  // read-only one (storage not allowed) would, and a save over another tab's newer game as a
  // busy file; never as a refused permission, after which the save would write the file in
  // place, past the store.
  page_set_up_files(folder_.c_str(), progress_name_.c_str(), ENOSPC, EROFS, EBUSY);
}

void PageHost::start_game() {
  run_ending_ = false;
  progress_brought_ = false;
  pending_.clear();
}

void PageHost::ended(const platform::RunResult& result) {
  const std::string failure =
      result.save_failure ? save_failure_line(*result.save_failure) : std::string();
  page_game_ended(failure.c_str(), run_ending_ ? 1 : 0);
  if (run_ending_) return;  // the page stopped the run; it starts the next when it may
  // The last answer's key repeat must not end the farewell screen as soon as it appears.
  pending_.clear();
  next_key(true);
}

std::optional<platform::HostKey> PageHost::next_key(bool wait) {
  // The title screen is up before the first key; the game reads its progress file only after
  // that key. So the title comes at once, and the turn and the latest saved game are awaited
  // under it.
  if (!progress_brought_) {
    // Keys typed while another tab played, or while the page offered letters an earlier visit
    // did not save, were not this game's; those typed at the title are.
    if (page_await_turn() != 0) pending_.clear();
    page_bring_progress();
    progress_brought_ = true;
  }
  for (;;) {
    if (run_ending_) return platform::HostKey::close_request();
    // A tap that stands for no key where the game waits is passed over, and the wait goes on.
    if (const std::optional<platform::HostKey> key =
            pending_.next(game_ != nullptr ? view_of(*game_) : GameView{})) {
      return key;
    }
    if (!wait) return std::nullopt;
    page_set_waiting(1);
    while (pending_.empty() && !run_ending_) page_await_key();
    page_set_waiting(0);
  }
}

bool PageHost::key_down(const KeyDown& event) {
  num_lock_on_ = (event.modifiers & kNumLockOn) != 0;
  const std::optional<platform::HostKey> key = translate_key_down(event);
  if (key) pending_.push(*key);
  return key.has_value();
}

void PageHost::present(const platform::Display& screen,
                       std::span<const platform::PixelRect> changed) {
  // A stopped run's last steps are not shown; the next run's first picture is shown whole.
  if (run_ending_) {
    frame_.clear();
    return;
  }
  // The picture as it is, 640x480 or the 640x400 text screen; the page shows both at 4:3. Only
  // the changed rectangles are taken, and put on the page.
  const std::span<const std::uint8_t> frame = screen.frame_pixels();
  const platform::PixelRect whole{0, 0, platform::kScreenWidth, screen.frame_height()};
  if (frame_.size() != frame.size()) {
    frame_.assign(frame.data(), frame.data() + frame.size());  // a copy of the bytes at once
    rgba_ = std::make_unique<std::uint32_t[]>(frame.size());   // zeroed at once
    frame_height_ = screen.frame_height();
    changed = std::span(&whole, 1);
  }
  // Through plain pointers: a new screen runs this over the whole frame while the page loads,
  // in code built for size, which calls each span's and array's operator[].
  const std::uint8_t* from = frame.data();
  std::uint8_t* kept = frame_.data();
  std::uint32_t* colours = rgba_.get();
  const std::uint32_t* palette = kCanvasPalette.data();
  RectList rects;
  for (const platform::PixelRect& r : changed) {
    for (int y = r.y; y < r.bottom(); ++y) {
      const auto start = static_cast<std::size_t>(y * platform::kScreenWidth + r.x);
      const std::size_t end = start + static_cast<std::size_t>(r.width);
      for (std::size_t i = start; i < end; ++i) {
        kept[i] = from[i];
        colours[i] = palette[from[i] & 0x0F];
      }
    }
    rects.add(r.x, r.y, r.width, r.height);
  }
  page_show_screen(rgba_.get(), platform::kScreenWidth, frame_height_, rects.values.data(),
                   rects.count);
  draw_on_canvas(changed);
}

void PageHost::draw_on_canvas(std::span<const platform::PixelRect> changed) {
  // A large change (a new screen, a panel) is scaled by the browser, whole; a key's few small
  // rectangles here, and only the canvas pixels that show them are put on it.
  long long area = 0;
  for (const platform::PixelRect& r : changed) area += static_cast<long long>(r.width) * r.height;
  const int size = page_canvas_size();
  const Size canvas{size >> 16, size & 0xFFFF};
  if (area * 8 >= static_cast<long long>(frame_.size()) || canvas.width <= 0 ||
      canvas.height <= 0) {
    page_paint_canvas();
    return;
  }
  if (canvas != canvas_size_) {
    canvas_size_ = canvas;
    canvas_ = std::make_unique<std::uint32_t[]>(static_cast<std::size_t>(canvas.width) *
                                                static_cast<std::size_t>(canvas.height));
  }
  const Size frame_size{platform::kScreenWidth, frame_height_};
  const Rect into{0, 0, canvas_size_.width, canvas_size_.height};
  const PixelBuffer target{canvas_.get(), canvas_size_.width, canvas_size_};
  RectList drawn;
  for (const platform::PixelRect& r : changed) {
    const Rect part =
        scaler_.draw_part(frame_, frame_size, {r.x, r.y, r.width, r.height}, into, target);
    if (part.width > 0 && part.height > 0) drawn.add(part.x, part.y, part.width, part.height);
  }
  page_put_on_canvas(canvas_.get(), canvas_size_.width, canvas_size_.height, drawn.values.data(),
                     drawn.count);
}

}  // namespace vemla::frontends::web
