#pragma once
// `korvex3-fleet serve`: head office's console over HTTP, on korvex3d's HTTP server and under its
// access rules (Host, Origin, the bearer token, JSON bodies), with the same page headers. It
// watches the health bucket and reads the receipts and results of the last day from the hub on
// threads of its own, and answers from what it holds.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include <nats/nats.h>

#include "access.h"
#include "console_api.h"
#include "hub_follow.h"
#include "http_server.h"
#include "settings.h"

namespace korvex3_fleet {

struct ServeSettings {
    std::string host = "127.0.0.1";
    int port = 8490;                        // 0: any free one
    std::string token;                      // required unless listening on loopback
    std::chrono::seconds healthEvery{60};   // the shops' --health-every, for staleness
    Follower::Report report;                // problems with the hub, in words
};

// The settings' problem in words (a token missing for an address that is not loopback), or empty.
std::string serveProblem(const ServeSettings& settings);

class ConsoleServer {
public:
    ConsoleServer(jsCtx* jetStream, ServeSettings settings);
    ~ConsoleServer();
    ConsoleServer(const ConsoleServer&) = delete;
    ConsoleServer& operator=(const ConsoleServer&) = delete;

    // Binds and starts reading the hub; the port, or 0 with `error` set.
    int start(std::string& error);
    // Serves on the calling thread until stop().
    void serve() { server_.run(); }
    // From any thread.
    void stop();

private:
    void handle(korvex3d::HttpRequest request, korvex3d::HttpServer::Reply reply);

    jsCtx* jetStream_;
    ServeSettings settings_;
    korvex3d::Settings accessSettings_;
    RegistersView registers_;
    ReceiptTally tally_;
    RecentMessages receipts_;
    RecentMessages results_;
    ChangeFeed changes_;
    std::unique_ptr<ConsoleApi> api_;
    std::unique_ptr<korvex3d::Access> access_;
    korvex3d::HttpServer server_;
    Follower bucket_, receiptsReader_, resultsReader_;
};

}  // namespace korvex3_fleet
