// A front end's result as a test's assertion: a failure prints its reason.
#pragma once

#include <gtest/gtest.h>

#include "frontends/shared/result.hpp"

namespace vemla::testing {

template <typename T>
::testing::AssertionResult succeeded(const frontends::Result<T>& result) {
  if (result) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << result.reason();
}

}  // namespace vemla::testing
