#pragma once
// `korvex3-fleet registers`: every register's health entry from the bucket, as a table or as
// JSON lines, with its alerts.

#include <chrono>
#include <ostream>
#include <string>

#include <nats/nats.h>

namespace korvex3_fleet {

struct RegistersRequest {
    std::string shop;            // empty: every shop
    bool alertsOnly = false;     // only the registers with an alert
    bool json = false;           // one JSON object per line, with "alerts"
    std::chrono::seconds healthEvery{60};  // the shops' --health-every, for staleness
};

bool listRegisters(jsCtx* jetStream, const RegistersRequest& request, std::ostream& out, std::string& error);

}  // namespace korvex3_fleet
