#pragma once
// `korvex3-fleet serve [--listen HOST:PORT] [--token-file FILE] [--health-every SECONDS]`: the
// command's words made into the console's settings, and the console run until asked to stop.

#include <atomic>
#include <chrono>
#include <ostream>
#include <string>

#include <nats/nats.h>

#include "console_server.h"

namespace korvex3_fleet {

struct ServeRequest {
    std::string listen = "127.0.0.1:8490";
    std::string tokenFile;                  // empty: the environment's KORVEX3_FLEET_TOKEN, if any
    std::chrono::seconds healthEvery{60};
};

inline constexpr const char* kTokenVariable = "KORVEX3_FLEET_TOKEN";

// False with `error` in words when the request cannot be served (a bad address, no token for
// an address that is not loopback, an unreadable token file).
bool serveSettingsOf(const ServeRequest& request, ServeSettings& settings, std::string& error);

// Serves until `stop` is set; says on `out` where it listens.
bool runServe(jsCtx* jetStream, const ServeSettings& settings, const std::atomic<bool>& stop, std::ostream& out,
              std::string& error);

}  // namespace korvex3_fleet
