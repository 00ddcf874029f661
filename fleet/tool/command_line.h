#pragma once
// The command line of korvex3-fleet: connection options, the command, its options and words.

#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "hub_connection.h"
#include "registers.h"
#include "serve_command.h"
#include "setup.h"

namespace korvex3_fleet {

struct CommandLine {
    HubSettings hub;
    bool help = false;
    std::string command;
    std::vector<std::string> words;  // after the command
    std::set<std::string> given;     // the command options used, for checking they fit the command
    SetupRequest setup;
    RegistersRequest registers;
    ServeRequest serve;
    std::string key;                 // empty: a fresh one
    std::chrono::seconds wait{30};
    std::string durable;
    bool follow = false;
};

// Nothing, with `error` in words, when the arguments are not a command line of the tool.
std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& arguments, std::string& error);

extern const char* const kFleetUsage;

}  // namespace korvex3_fleet
