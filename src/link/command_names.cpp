/*
 * Maps a command code to its display name by scanning the command table: a row with a tool name
 * wins, otherwise the first matching row's class name is turned into a dashed lower-case name.
 */
#include "link/command_names.h"

#include <cctype>

#include "link/command_table.h"

namespace korvex {
namespace {

// "CommandAddRegItem" -> "add-reg-item"
std::string fromClassName(std::string_view className)
{
    std::string name;
    // Drops the leading "Command"; a dash goes before each capital but the first: "CommandReportX"
    // gives "report-x".
    for (const char c : className.substr(std::string_view("Command").size())) {
        if (std::isupper(static_cast<unsigned char>(c)) && !name.empty())
            name += '-';
        name += char(std::tolower(static_cast<unsigned char>(c)));
    }
    return name;
}

}  // namespace

std::string commandName(quint16 code)
{
    const CommandRow* first = nullptr;
    for (const CommandRow& row : kCommandTable) {
        if (row.code != code)
            continue;
        if (!row.tool.empty())
            return std::string(row.tool);
        first = first ? first : &row;
    }
    if (!first)
        return "command " + std::to_string(code);
    // The import's second step shares its class with the first.
    if (code == codeOf("CommandImport", 1))
        return "import-next";
    return fromClassName(first->className);
}

}  // namespace korvex
