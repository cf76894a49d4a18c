#include "frontends/shared/picture_fit.hpp"

#include <algorithm>

namespace vemla::frontends {

namespace {

// The largest 4:3 rectangle in the area, centred; its width is the height's 4/3 rounded, so it
// is 4:3 within one pixel.
Rect four_by_three(Size area) {
  const int height = std::max(1, std::min(area.height, area.width * 3 / 4));
  const int width = std::max(1, std::min(area.width, (height * 4 + 1) / 3));
  return {(area.width - width) / 2, (area.height - height) / 2, width, height};
}

// A band of the frame's own shape across the middle of the 480-line picture.
Rect square_pixel_band(Rect picture, Size frame) {
  const int height = (picture.width * frame.height + frame.width / 2) / frame.width;
  return {picture.x, picture.y + (picture.height - height) / 2, picture.width, height};
}

}  // namespace

Rect picture_rect(Size area, Size frame, FitRules rules) {
  const bool screen_shaped = frame.height * kPictureSize.width == frame.width * kPictureSize.height;
  if (rules.whole_scales) {
    const int scale = std::min(area.width / kPictureSize.width, area.height / kPictureSize.height);
    if (scale >= 1) {
      const Size shown{kPictureSize.width * scale, frame.height * scale};
      return {(area.width - shown.width) / 2, (area.height - shown.height) / 2, shown.width,
              shown.height};
    }
  }
  const Rect picture = four_by_three(area);
  if (screen_shaped || !(rules.square_pixels || rules.whole_scales)) return picture;
  return square_pixel_band(picture, frame);
}

std::optional<platform::Point> frame_pixel_at(Size area, Size frame, FitRules rules,
                                              platform::Point area_pixel) {
  const Rect rect = picture_rect(area, frame, rules);
  const int x = area_pixel.x - rect.x;
  const int y = area_pixel.y - rect.y;
  if (x < 0 || y < 0 || x >= rect.width || y >= rect.height) return std::nullopt;
  // The frame pixel under the middle of the area's pixel.
  return platform::Point{(2 * x + 1) * frame.width / (2 * rect.width),
                         (2 * y + 1) * frame.height / (2 * rect.height)};
}

Size whole_scale_window(Size within) {
  const int scale =
      std::max(1, std::min(within.width / kPictureSize.width, within.height / kPictureSize.height));
  return window_for_scale(scale);
}

Size fitting_window_size(Size usable) {
  // A twentieth of the height, at least 32 pixels, for a title bar; a little less across for the
  // borders. The height is a multiple of 3, so the window is exactly 4:3.
  const int room_down = std::max(32, (usable.height + 19) / 20);
  const int room_across = std::max(16, (usable.width + 49) / 50);
  int height = usable.height - room_down;
  height = std::min(height, (usable.width - room_across) * 3 / 4);
  height -= height % 3;
  height = std::max(height, kSmallestWindow.height);
  return {height * 4 / 3, height};
}

Size usable_window_size(Size wanted, Size usable) {
  const bool too_small =
      wanted.width < kSmallestWindow.width || wanted.height < kSmallestWindow.height;
  const bool too_large = wanted.width > usable.width || wanted.height > usable.height;
  return too_small || too_large ? fitting_window_size(usable) : wanted;
}

}  // namespace vemla::frontends
