#pragma once
// A JetStream hub on loopback, of one node or a cluster of three, with the fleet's streams and
// bucket as `korvex3-fleet setup --replicas N` makes them on it (one replica a node), and head
// office's connection to it, for the fleet's benchmarks.

#include <string>

#include "hub_connection.h"
#include "support/nats_servers.h"

namespace bench {

struct FleetHub {
    // `error` says what failed, empty when the hub is up and set up.
    explicit FleetHub(int nodes = 1);

    korvex3_tests::NatsHub hub;
    korvex3_fleet::HubConnection office;
    std::string error;
};

// Bytes and messages `stream` holds on the hub's store; zeros when it cannot be read.
struct StoreSize {
    unsigned long long bytes = 0;
    unsigned long long messages = 0;
};
StoreSize storeSize(jsCtx* jetStream, const char* stream);

}  // namespace bench
