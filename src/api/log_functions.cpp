// The log for hosts that are not C++: its level and its file, without spdlog's headers.
#include "api/log.h"
#include "api/log_file.h"
#include "korvex3/korvex3.h"

KORVEX3_API int korvex3_set_log_level(int level)
{
    if (level != KORVEX3_LOG_OFF && level != KORVEX3_LOG_DEBUG)
        return korvex3::kInvalidFields;
    korvex3_initialize();
    if (auto logger = korvex::log::shared())
        logger->set_level(level == KORVEX3_LOG_DEBUG ? spdlog::level::debug : spdlog::level::off);
    return korvex3::kOk;
}

KORVEX3_API const char* korvex3_log_path()
{
    korvex3_initialize();
    return korvex::api::logFilePath().c_str();
}

KORVEX3_API const char* korvex3_describe(int code)
{
    return korvex3::describe(code);
}
