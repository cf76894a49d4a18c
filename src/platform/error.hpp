// The numbered errors of the emulated PC's services, each with its fixed message.
#pragma once

#include <cstdint>
#include <string_view>

namespace vemla::platform {

// The numbers are the ones the original reports; none (0) is a step that succeeded.
enum class ErrorCode : std::uint8_t {
  none = 0,
  illegal_function_call = 5,
  overflow = 6,
  out_of_memory = 7,
  type_mismatch = 13,
  bad_file_number = 52,
  file_not_found = 53,
  bad_file_mode = 54,  // reading a file open for writing, or the other way round
  file_already_open = 55,
  disk_full = 61,
  past_end_of_file = 62,
  bad_file_name = 64,
  permission_denied = 70,
  path_access_error = 75,
};

constexpr int error_number(ErrorCode code) { return static_cast<int>(code); }

// The fixed message of an error: "File not found" for file_not_found.
std::string_view error_message(ErrorCode code);

}  // namespace vemla::platform
