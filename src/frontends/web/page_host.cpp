#include "frontends/web/page_host.hpp"

#include <emscripten.h>

#include <algorithm>
#include <bit>
#include <cstdio>

#include "frontends/shared/run_messages.hpp"

// The page's side, in page.js. The bodies are JavaScript, which the formatter does not know.
// clang-format off
EM_JS(void, page_show_screen, (const void* rgba, int width, int height),
      { Module.vemlaPage.showScreen(rgba, width, height); });
EM_JS(void, page_set_waiting, (int waiting), { Module.vemlaPage.setWaiting(waiting !== 0); });
EM_JS(void, page_load_progress, (const char* folder, const char* name),
      { Module.vemlaPage.loadProgress(UTF8ToString(folder), UTF8ToString(name)); });
EM_JS(void, page_store_progress, (const char* folder, const char* name),
      { Module.vemlaPage.storeProgress(UTF8ToString(folder), UTF8ToString(name)); });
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

PageHost::PageHost(std::string folder, std::string progress_name)
    : folder_(std::move(folder)), progress_name_(std::move(progress_name)) {}

void PageHost::load_progress() { page_load_progress(folder_.c_str(), progress_name_.c_str()); }

void PageHost::ended(const platform::RunResult& result) {
  page_store_progress(folder_.c_str(), progress_name_.c_str());
  if (result.save_failure) {
    std::fprintf(stderr, "vemla: %s\n", save_failure_line(*result.save_failure).c_str());
  }
  // The last answer's key repeat must not end the farewell screen as soon as it appears.
  pending_.clear();
  next_key(true);
}

std::optional<platform::HostKey> PageHost::next_key(bool wait) {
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

void PageHost::present(const platform::Display& screen) {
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
