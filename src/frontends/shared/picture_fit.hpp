// Where the emulated screen goes in a window: the picture's rectangle for a window size and the
// window's own size, for every front end that shows the picture scaled.
#pragma once

#include <optional>

#include "platform/point.hpp"

namespace vemla::frontends {

struct Size {
  int width = 0;
  int height = 0;
  friend bool operator==(Size, Size) = default;
};

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(Rect, Rect) = default;
};

// The 640x480 screen; the 640x400 text screen is shown over the same picture height, as a VGA
// monitor showed its 400 lines.
inline constexpr Size kPictureSize{640, 480};

struct FitRules {
  // Whole multiples of the screen's pixels only, centred, the rest black (--integer); the text
  // screen then keeps square pixels too, since 400 lines over 480 is no whole scale.
  bool whole_scales = false;
  // The text screen with the pixels of the 640x480 screen, in a band across the picture's middle
  // (--square-pixels).
  bool square_pixels = false;
};

// The rectangle of a frame_width x frame_height frame (640x480, or 640x400 in text mode) in an
// area of the given size: 4:3, as large as fits, centred. With whole scales, the largest whole
// multiple that fits; an area smaller than the screen itself gets the 4:3 fit all the same.
Rect picture_rect(Size area, Size frame, FitRules rules);

// The frame's pixel shown at a pixel of the area, as picture_rect lays the frame out; none on
// the black around the picture.
std::optional<platform::Point> frame_pixel_at(Size area, Size frame, FitRules rules,
                                              platform::Point area_pixel);

// The window's size when nothing else says: the largest 4:3 that fits the usable desktop area
// with room left for the window's frame (a title bar and borders, which the size excludes).
Size fitting_window_size(Size usable);

// A remembered window size, or the fitting size when it no longer fits the usable area (another
// screen, another resolution) or is too small to show anything.
Size usable_window_size(Size wanted, Size usable);

// A window of n times the screen's size (--scale N).
constexpr Size window_for_scale(int n) { return {kPictureSize.width * n, kPictureSize.height * n}; }

// The largest whole multiple of the screen's size within a window size, at least one: the window
// that --integer opens, which it fills.
Size whole_scale_window(Size within);

// The smallest window: below the screen's own size its text and letters are no longer readable.
inline constexpr Size kSmallestWindow = kPictureSize;

}  // namespace vemla::frontends
