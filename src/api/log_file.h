#pragma once
// Where the library's own log file is, for hosts that cannot ask spdlog.

#include <string>

namespace korvex::api {

// The path of the file that korvex3_initialize opened, or empty when it opened none.
const std::string& logFilePath();

}  // namespace korvex::api
