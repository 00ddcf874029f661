#pragma once
// `korvex3-fleet setup`: the three streams and the health bucket, made once. Run again it
// changes nothing that exists, but lengthens a stream's de-duplication window; it refuses to
// shorten one without `force` (on nats-server 2.9 replicas were seen to diverge after that).

#include <chrono>
#include <ostream>
#include <string>

#include <nats/nats.h>

#include "contract.h"

namespace korvex3_fleet {

struct SetupRequest {
    int replicas = 1;
    std::chrono::seconds duplicateWindow = kDefaultDuplicateWindow;
    bool force = false;
};

// Says on `report` what it made or left; false with `error` set, and then nothing was changed
// by a refusal.
bool setupHub(jsCtx* jetStream, const SetupRequest& request, std::ostream& report, std::string& error);

}  // namespace korvex3_fleet
