#pragma once
// korvex3d in the test process on an ephemeral loopback port, serving one simulated register
// ("r1") that the tests can inspect and tell to misbehave.

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "http_gateway.h"
#include "sim/simulator.h"
#include "support/scratch_folder.h"

namespace gateway_tests {

// A receipt of one item named after `key`, so that documents on the fiscal drive can be matched
// to the journal; `cash` short of 100.00 makes the register refuse the closing.
nlohmann::json receiptFor(const std::string& key, std::uint64_t cash = 1000000);

// korvex3d's settings as its command line gives them (`words` without the program's name).
korvex3d::ParsedSettings parseCommandLine(std::vector<std::string> words);

// The item names of the register's sale receipts, with their document numbers.
std::vector<std::pair<std::uint32_t, std::string>> saleDocuments(const std::vector<korvex::sim::FiscalDocument>& all);

// The service and its HTTP server on a thread of their own, stopped when this goes away.
class Gateway {
public:
    explicit Gateway(korvex3d::Settings settings);
    ~Gateway();
    Gateway(const Gateway&) = delete;
    Gateway& operator=(const Gateway&) = delete;

    bool started() const { return port_ > 0; }
    int port() const { return port_; }
    const std::string& error() const { return error_; }
    std::unique_ptr<httplib::Client> client() const;

private:
    korvex3d::HttpGateway gateway_;
    std::thread thread_;
    int port_ = 0;
    std::string error_;
};

class GatewayTest : public ::testing::Test {
protected:
    GatewayTest();
    void SetUp() override;

    // Settings for register r1 on the simulator, the journal in a fresh folder of this test.
    korvex3d::Settings settings() const;
    // (Re)starts the service with `settings`.
    void startGateway(const korvex3d::Settings& settings);
    // Emulation mode and an open shift, through the calls route.
    void readyForSales();
    httplib::Result postReceipt(const std::string& key, const nlohmann::json& receipt,
                                const std::string& registerId = "r1");
    // The receipt's record once final (polled for up to 20 s), or as it then stands.
    nlohmann::json finalRecord(const std::string& key);
    nlohmann::json call(const std::string& name, const nlohmann::json& body = nlohmann::json::object());
    std::vector<std::pair<std::uint32_t, std::string>> sales();
    // Requests the register has received so far.
    std::size_t registerRequests();

    testing_support::ScratchFolder scratch{"korvex3d"};
    std::string dataDir = scratch.path();
    korvex::sim::Simulator simulator;
    std::unique_ptr<Gateway> gateway;
    std::unique_ptr<httplib::Client> client;

private:
    std::mutex requestsLock_;
    std::size_t requests_ = 0;
};

}  // namespace gateway_tests
