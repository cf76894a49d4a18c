#include "frontends/web/page_host.hpp"

#include <emscripten.h>

#include <algorithm>
#include <bit>

// The page's side, in page.js. The bodies are JavaScript, which the formatter does not know.
// clang-format off
EM_JS(void, page_show_screen, (const void* rgba, int width, int height),
      { Module.vemlaPage.showScreen(rgba, width, height); });
EM_JS(void, page_set_waiting, (int waiting), { Module.vemlaPage.setWaiting(waiting !== 0); });
// clang-format on

namespace vemla::frontends::web {

namespace {

constexpr int kWidth = platform::kScreenWidth;
constexpr int kHeight = platform::kScreenHeight;
// How long a wait for a key sleeps between looks at the key queue.
constexpr unsigned kKeyPollMilliseconds = 10;

// A palette colour as the canvas's RGBA bytes in memory, red first.
constexpr std::uint32_t rgba(std::uint32_t rgb) {
  static_assert(std::endian::native == std::endian::little);
  return 0xFF000000U | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
}

}  // namespace

std::optional<platform::HostKey> PageHost::next_key(const platform::Display& screen, bool wait) {
  show(screen);
  if (pending_.empty() && wait) {
    page_set_waiting(1);
    while (pending_.empty()) emscripten_sleep(kKeyPollMilliseconds);
    page_set_waiting(0);
  }
  if (pending_.empty()) return std::nullopt;
  const platform::HostKey key = pending_.front();
  pending_.pop_front();
  return key;
}

bool PageHost::key_down(const KeyDown& event) {
  num_lock_on_ = (event.modifiers & kNumLockOn) != 0;
  const std::optional<platform::HostKey> key = translate_key_down(event);
  if (key) pending_.push_back(*key);
  return key.has_value();
}

void PageHost::show(const platform::Display& screen) {
  if (shown_generation_ == screen.generation()) return;
  shown_generation_ = screen.generation();
  // The 640x400 text screen sits in the middle of the 640x480 canvas with black above and
  // below, as in the window.
  const std::vector<std::uint8_t> frame = screen.frame();
  const int height = screen.frame_height();
  const int top = (kHeight - height) / 2;
  std::fill(rgba_.begin(), rgba_.end(), rgba(platform::kPalette[0]));
  for (std::size_t i = 0; i < frame.size(); ++i) {
    rgba_[static_cast<std::size_t>(top * kWidth) + i] = rgba(platform::kPalette[frame[i] & 0x0F]);
  }
  page_show_screen(rgba_.data(), kWidth, kHeight);
}

}  // namespace vemla::frontends::web
