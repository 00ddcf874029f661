#pragma once
// How korvex3d is started: from its command line, or a JSON file with the same settings.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "korvex3/korvex3.h"
#include "shop_settings.h"

namespace korvex3d {

struct RegisterAddress {
    std::string id;       // the name in URLs: letters, digits, '-', '_' and '.'
    std::string address;  // host:port as korvex3_open takes it
};

// Protocol traces of the registers: one pcapng file per register per day in `dir`.
struct TraceSettings {
    std::string dir;    // empty: no traces
    bool mask = false;  // the buyer's phone or e-mail, name and taxpayer number as asterisks
};

struct Settings {
    std::string listenHost = "127.0.0.1";
    int listenPort = 8480;
    std::string dataDir;  // empty: $XDG_DATA_HOME/korvex3d, else ~/.local/share/korvex3d
    std::vector<RegisterAddress> registers;
    int simulated = 0;    // in-process simulated registers sim1, sim2, ...
    std::string token;    // bearer token; required unless listening on loopback
    std::vector<std::string> corsOrigins;
    std::vector<std::string> serverNames;  // Host names clients may use besides addresses, lower case
    std::size_t connections = 4096;        // HTTP connections open at once
    korvex3_u16 timeout = 5000;                    // reply time-out of each library call
    std::chrono::milliseconds wait{10000};         // how long a receipt post waits before 202
    std::chrono::milliseconds follow{30000};       // how long a closing's task is followed at once
    std::size_t queue = 64;                        // jobs per register, waiting or running
    std::size_t bodyLimit = 256 * 1024;            // bytes of a request body
    TraceSettings trace;
    korvex3_fleet::ShopSettings fleet;  // no --fleet: the service stands alone
    bool reconcile = false;  // compare each register's fiscal drive with the journal, then end
    bool accept = false;     // with reconcile: take the registers' current documents as known
    bool help = false;
};

struct ParsedSettings {
    std::optional<Settings> settings;
    std::string error;
};

ParsedSettings parseSettings(int argc, char** argv);
// Checks what the flags alone cannot: a token for other addresses, registers to serve.
std::string checkSettings(const Settings& settings);
// The data folder the settings name, or the default one.
std::string dataFolder(const Settings& settings);

bool isLoopback(const std::string& host);
bool validRegisterId(const std::string& id);

extern const char* const kUsage;

}  // namespace korvex3d
