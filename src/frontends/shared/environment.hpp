// The environment's variables as UTF-8 text, whatever the system's own form.
#pragma once

namespace vemla::frontends {

// The value of a variable, or nullptr when it is unset. The text stays until the same variable
// is looked up again.
const char* environment_variable(const char* name);

}  // namespace vemla::frontends
