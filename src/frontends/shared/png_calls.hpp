// The libpng calls the PNG writer makes, loaded when the first PNG is written: a run that writes
// none does not load libpng and zlib (on Windows, where libpng is built into the program, they
// are its own).
#pragma once

#include <png.h>

#include "frontends/shared/result.hpp"

namespace vemla::frontends {

#define VEMLA_PNG_CALLS(X)    \
  X(png_create_write_struct)  \
  X(png_create_info_struct)   \
  X(png_destroy_write_struct) \
  X(png_set_longjmp_fn)       \
  X(png_get_io_ptr)           \
  X(png_set_write_fn)         \
  X(png_set_IHDR)             \
  X(png_set_PLTE)             \
  X(png_write_info)           \
  X(png_write_image)          \
  X(png_write_end)

struct PngCalls {
#define VEMLA_PNG_CALL_POINTER(name) decltype(&::name) name = nullptr;
  VEMLA_PNG_CALLS(VEMLA_PNG_CALL_POINTER)
#undef VEMLA_PNG_CALL_POINTER
};

// The calls, loaded at the first use, or why libpng cannot be loaded.
Result<const PngCalls*> png_calls();

}  // namespace vemla::frontends
