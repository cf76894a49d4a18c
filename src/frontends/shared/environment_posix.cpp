/*
 * Hands on the C library's own pointer, its bytes neither converted nor copied.
 */
#include <cstdlib>

#include "frontends/shared/environment.hpp"

namespace vemla::frontends {

const char* environment_variable(const char* name) { return std::getenv(name); }

}  // namespace vemla::frontends
