/*
 * Turns an error code into its fixed message by a linear search of a constant table, with one
 * fallback text for codes that the table lacks.
 */
#include "platform/error.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace vemla::platform {
namespace {

// Each error and its message, as the original prints them.
constexpr std::array<std::pair<ErrorCode, std::string_view>, 13> kMessages{{
    {ErrorCode::illegal_function_call, "Illegal function call"},
    {ErrorCode::overflow, "Overflow"},
    {ErrorCode::out_of_memory, "Out of memory"},
    {ErrorCode::type_mismatch, "Type mismatch"},
    {ErrorCode::bad_file_number, "Bad file name or number"},
    {ErrorCode::file_not_found, "File not found"},
    {ErrorCode::bad_file_mode, "Bad file mode"},
    {ErrorCode::file_already_open, "File already open"},
    {ErrorCode::disk_full, "Disk full"},
    {ErrorCode::past_end_of_file, "Input past end of file"},
    {ErrorCode::bad_file_name, "Bad file name"},
    {ErrorCode::permission_denied, "Permission denied"},
    {ErrorCode::path_access_error, "Path/File access error"},
}};

}  // namespace

// The view refers to a string literal, so it stays valid for the whole run and the caller frees
// nothing.
std::string_view error_message(ErrorCode code) {
  const auto* found = std::find_if(kMessages.begin(), kMessages.end(),
                                   [code](const auto& entry) { return entry.first == code; });
  // The end iterator must not be dereferenced, hence the test first; ErrorCode::none has no entry,
  // so it gives "Unprintable error".
  return found != kMessages.end() ? found->second : std::string_view("Unprintable error");
}

}  // namespace vemla::platform
