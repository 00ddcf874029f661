#pragma once
// What the fleet's tests need from a hub besides the code under test: a connection as head
// office makes it, and a look at a stream.

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "contract.h"
#include "hub_connection.h"
#include "setup.h"
#include "support/nats_servers.h"

namespace fleet_tests {

// Connected to `servers` with head office's rights; fails the test when it cannot be.
korvex3_fleet::HubSettings hubSettings(const std::vector<std::string>& servers);

// Starts `hub`, connects `office` to it as head office does (`keepTrying`: through a node's
// absence) and makes the streams and the bucket as `korvex3-fleet setup` does; fails the test
// when any of it cannot be done.
void startHub(korvex3_tests::NatsHub& hub, korvex3_fleet::HubConnection& office,
              const korvex3_fleet::SetupRequest& setup = {}, bool keepTrying = false);

// A hub of one node, with `extraConfig` in its configuration: enough where clustering is not
// what a test is about, and quicker to start.
korvex3_tests::NatsHubOptions singleNode(const std::string& extraConfig = "");

struct StreamFacts {
    bool exists = false;
    long long replicas = 0;
    long long duplicateWindowSeconds = 0;
    long long maxAgeHours = 0;
    unsigned long long messages = 0;
    std::vector<std::string> subjects;
};
StreamFacts streamFacts(jsCtx* jetStream, const char* stream);

// Publishes a job as head office does: `work` holds the call or the receipt, the key is added.
// The server's verdict, with `duplicate` set when the stream already had that job.
natsStatus publishJob(jsCtx* jetStream, const std::string& shop, const std::string& register_,
                      const std::string& key, const nlohmann::json& work, bool* duplicate = nullptr);

// A sale of one item named `name` at 100.00, paid in cash: what the register takes as it is.
nlohmann::json saleOf(const std::string& name);

// The health entry under `key` in the registers' bucket; null when there is none.
nlohmann::json healthEntry(jsCtx* jetStream, const std::string& key);

// How many messages `stream` holds on `subject` (wildcards allowed).
std::uint64_t countOn(jsCtx* jetStream, const char* stream, const std::string& subject);
// The bodies of every message of `stream` on `subject`, in order.
std::vector<std::string> bodiesOn(jsCtx* jetStream, const char* stream, const std::string& subject);

}  // namespace fleet_tests
