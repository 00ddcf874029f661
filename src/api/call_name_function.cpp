// The command table's names for the tools: the tool and korvex3d take their subcommand and
// route names from here, so a name cannot drift between the library, the tool and the API.
#include "korvex3/korvex3.h"
#include "link/command_table.h"

KORVEX3_API const char* korvex3_call_name(const char* exported)
{
    if (!exported)
        return nullptr;
    const korvex::CommandRow* row = korvex::commandOfFunction(exported);
    // The table's names are string literals, so data() ends in NUL.
    return row && !row->tool.empty() ? row->tool.data() : nullptr;
}
