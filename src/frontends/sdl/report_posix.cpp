/*
 * Writes each error as one prefixed line on standard error.
 */
#include <iostream>

#include "frontends/sdl/report.hpp"

namespace vemla::frontends::sdl {

void report_error(std::string_view message) { std::cerr << "vemla: " << message << '\n'; }

}  // namespace vemla::frontends::sdl
