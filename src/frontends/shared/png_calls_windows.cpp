/*
 * Points the call table at the linked-in libpng functions, with no failure path.
 */
#include "frontends/shared/png_calls.hpp"

namespace vemla::frontends {

Result<const PngCalls*> png_calls() {
  static const PngCalls calls = [] {
    PngCalls own;
#define VEMLA_PNG_CALL_OWN(name) own.name = &::name;
    VEMLA_PNG_CALLS(VEMLA_PNG_CALL_OWN)
#undef VEMLA_PNG_CALL_OWN
    return own;
  }();
  // The table is static, so this pointer outlives the call.
  return &calls;
}

}  // namespace vemla::frontends
