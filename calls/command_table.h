#pragma once
// The table of calls: every exported device function of the library once, with its name (the
// tool's subcommand, korvex3d's /calls/{name} and the fleet's call jobs), the function and its
// kind of input, and the help that says what it sends and which JSON keys it takes.

#include <string_view>
#include <variant>
#include <vector>

#include "korvex3/korvex3.h"

namespace korvex3_calls {

// The shapes of the exported device functions; the alternative held is the kind of call.
using InfoFunction = int (*)(int, korvex3_u16, const char*&);
using JsonFunction = int (*)(int, korvex3_u16, const char*, const char*&);
using TaskJsonFunction = int (*)(int, korvex3_u16, korvex3_u32&, const char*, const char*&);
using TaskFunction = int (*)(int, korvex3_u16, korvex3_u32&, const char*&);
using SilentFunction = int (*)(int, korvex3_u16);
using QueryFunction = int (*)(int, korvex3_u16, korvex3_u32, const char*&);
using DeviceFunction =
    std::variant<InfoFunction, JsonFunction, TaskJsonFunction, TaskFunction, SilentFunction, QueryFunction>;

struct Subcommand {
    std::string_view name;
    std::string_view exported;  // the name of the exported function it calls
    DeviceFunction function;
    std::string_view summary;   // one line: what it does
    std::string_view keys;      // the JSON keys it takes with their units, one per line; empty when none
    // What the library refuses the request without: groups split by ';', a group's keys by '|'
    // when any one of them will do ("doc_kind;user_id|user_name|user_inn").
    std::string_view required;
    std::string_view example;   // the argument after the command name as the program receives it
};

// The item of the examples: one piece of tea at 150.00 roubles (1/10000 units).
inline constexpr const char* kExampleItem =
    R"({"dept_id": 1, "price": 1500000, "quant": 10000, "intcode": "A1", "name": "Tea"})";

// `required` taken apart: each group's keys.
std::vector<std::vector<std::string_view>> requiredGroups(const Subcommand& command);

// Whether the subcommand takes a JSON argument, a task number, or nothing.
enum class Argument { None, Json, Task };
Argument argumentOf(const Subcommand& command);
// The kind of call in plain words, e.g. "JSON input; task id and result text".
std::string_view kindOf(const Subcommand& command);

const std::vector<Subcommand>& subcommands();
// The subcommand of that name, or null.
const Subcommand* findSubcommand(std::string_view name);

}  // namespace korvex3_calls
