// The log, the codes in words and the calls' names for hosts that are not C++: without spdlog's headers.
#include "base/log.h"
#include "base/register_codes.h"
#include "api/log_file.h"
#include "korvex3/korvex3.h"
#include "link/command_table.h"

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

KORVEX3_API const char* korvex3_describe_response(korvex3_u32 response, korvex3_u32 extended)
{
    return korvex::describeResponse(response, extended);
}

// The tool and korvex3d take their subcommand and route names from here, so that a name cannot
// drift between the library, the tool and the API.
KORVEX3_API const char* korvex3_call_name(const char* exported)
{
    if (!exported)
        return nullptr;
    const korvex::CommandRow* row = korvex::commandOfFunction(exported);
    // The table's names are string literals, so data() ends in NUL.
    return row && !row->tool.empty() ? row->tool.data() : nullptr;
}
