#include "frontends/shared/sharp_scaler.hpp"

#include <algorithm>
#include <cstddef>

namespace vemla::frontends {

namespace {

// a and b mixed channel by channel, b by weight/256; two channels at a time, which cannot carry
// into each other (255 * 256 + 128 fits 16 bits).
inline std::uint32_t blend(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
  const std::uint32_t keep = 256 - weight;
  const std::uint32_t odd =
      (((a & 0x00FF00FFU) * keep + (b & 0x00FF00FFU) * weight + 0x00800080U) >> 8) & 0x00FF00FFU;
  const std::uint32_t even =
      (((a >> 8) & 0x00FF00FFU) * keep + ((b >> 8) & 0x00FF00FFU) * weight + 0x00800080U) &
      0xFF00FF00U;
  return odd | even;
}

}  // namespace

std::vector<SharpTap> sharp_taps(int source, int shown) {
  std::vector<SharpTap> taps(static_cast<std::size_t>(std::max(shown, 0)));
  if (source <= 0 || shown <= 0) return taps;
  // Up by the whole multiple at or above the scale, to `up` pixels; then each window pixel's
  // centre falls between two of those, at `up` / `shown` steps (less than 2).
  const std::int64_t multiple = (shown + source - 1) / source;
  const std::int64_t up = source * multiple;
  const std::int64_t step = 2 * static_cast<std::int64_t>(shown);
  for (int i = 0; i < shown; ++i) {
    // The centre in the scaled-up picture, less half a pixel: whole part j, fraction r / step.
    const std::int64_t position = (2 * static_cast<std::int64_t>(i) + 1) * up - shown;
    const std::int64_t j = position / step;
    const std::int64_t r = position % step;
    const auto first = static_cast<std::uint16_t>(j / multiple);
    const bool between = j + 1 < up && (j + 1) / multiple != j / multiple;
    const std::int64_t weight = between ? (r * 256 + shown) / step : 0;
    if (weight >= 256) {
      taps[static_cast<std::size_t>(i)] = {static_cast<std::uint16_t>(first + 1), 0};
    } else {
      taps[static_cast<std::size_t>(i)] = {first, static_cast<std::uint16_t>(weight)};
    }
  }
  return taps;
}

SharpScaler::SharpScaler(const std::array<std::uint32_t, 16>& palette, std::uint32_t black)
    : palette_(palette), black_(black) {}

const std::uint32_t* SharpScaler::scaled_row(std::span<const std::uint8_t> frame, int row) {
  for (std::size_t slot = 0; slot < row_of_.size(); ++slot) {
    if (row_of_[slot] == row) {
      last_slot_ = slot;
      return rows_[slot].data();
    }
  }
  const std::size_t slot = 1 - last_slot_;
  const std::uint8_t* in =
      frame.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(frame_size_.width);
  std::uint32_t* out = rows_[slot].data();
  for (const SharpTap tap : across_) {
    std::uint32_t colour = palette_[in[tap.index] & 0x0FU];
    if (tap.weight != 0) colour = blend(colour, palette_[in[tap.index + 1] & 0x0FU], tap.weight);
    *out++ = colour;
  }
  row_of_[slot] = row;
  last_slot_ = slot;
  return rows_[slot].data();
}

void SharpScaler::take_sizes(Size frame_size, Size shown) {
  if (frame_size == frame_size_ && shown == shown_) return;
  frame_size_ = frame_size;
  shown_ = shown;
  across_ = sharp_taps(frame_size.width, shown.width);
  down_ = sharp_taps(frame_size.height, shown.height);
  for (auto& row : rows_) row.assign(across_.size(), black_);
}

void SharpScaler::draw(std::span<const std::uint8_t> frame, Size frame_size, Rect into,
                       const PixelBuffer& target) {
  take_sizes(frame_size, {into.width, into.height});
  row_of_ = {-1, -1};  // the frame's pixels are new
  const int y0 = std::clamp(into.y, 0, target.size.height);
  const int y1 = std::clamp(into.y + into.height, y0, target.size.height);
  for (int y = 0; y < target.size.height; ++y) {
    if (y >= y0 && y < y1) continue;
    std::fill_n(target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch, target.size.width,
                black_);
  }
  draw_rows(frame, into, target, y0, y1);
}

SharpScaler::Rows SharpScaler::redraw_rows(std::span<const std::uint8_t> frame, Size frame_size,
                                           int first, int last, Rect into,
                                           const PixelBuffer& target) {
  if (frame_size != frame_size_ || Size{into.width, into.height} != shown_) {
    draw(frame, frame_size, into, target);
    return {0, target.size.height};
  }
  row_of_ = {-1, -1};
  // The window rows whose taps touch a changed screen row: one run, as the taps go down in order.
  const int y0 = std::clamp(into.y, 0, target.size.height);
  const int y1 = std::clamp(into.y + into.height, y0, target.size.height);
  int begin = y1;
  int end = y0;
  for (int y = y0; y < y1; ++y) {
    const SharpTap tap = down_[static_cast<std::size_t>(y - into.y)];
    if (tap.index > last || tap.index + (tap.weight != 0 ? 1 : 0) < first) continue;
    begin = std::min(begin, y);
    end = y + 1;
  }
  if (begin >= end) return {};
  draw_rows(frame, into, target, begin, end);
  return {begin, end - begin};
}

void SharpScaler::draw_rows(std::span<const std::uint8_t> frame, Rect into,
                            const PixelBuffer& target, int begin, int end) {
  const bool whole_frame = frame_size_.width > 0 && frame_size_.height > 0 &&
                           frame.size() >= static_cast<std::size_t>(frame_size_.width) *
                                               static_cast<std::size_t>(frame_size_.height);
  // The part of the rectangle inside the target.
  const int x0 = std::clamp(into.x, 0, target.size.width);
  const int x1 = std::clamp(into.x + into.width, x0, target.size.width);
  const int across = x1 - x0;
  for (int y = begin; y < end; ++y) {
    std::uint32_t* out = target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch;
    if (across == 0 || !whole_frame) {
      std::fill_n(out, target.size.width, black_);
      continue;
    }
    std::fill(out, out + x0, black_);
    std::fill(out + x1, out + target.size.width, black_);
    const SharpTap tap = down_[static_cast<std::size_t>(y - into.y)];
    const std::uint32_t* upper = scaled_row(frame, tap.index) + (x0 - into.x);
    if (tap.weight == 0) {
      std::copy_n(upper, across, out + x0);
      continue;
    }
    const std::uint32_t* lower = scaled_row(frame, tap.index + 1) + (x0 - into.x);
    for (int x = 0; x < across; ++x) out[x0 + x] = blend(upper[x], lower[x], tap.weight);
  }
}

}  // namespace vemla::frontends
