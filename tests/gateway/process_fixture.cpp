#include "process_fixture.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "gateway_fixture.h"
#include "journal.h"
#include "sim/store/state_file.h"

namespace gateway_tests {

void ProcessTest::SetUp()
{
    std::filesystem::create_directories(folder);
}

namespace {

// Ports below the kernel's local port range: one the kernel never hands out by itself, so that
// a register started again on it finds it free, not taken meanwhile by an outgoing connection
// (a connection to the dead register's port can even connect to itself) or another test.
std::vector<int> portsToTry()
{
    int low = 32768;
    std::ifstream("/proc/sys/net/ipv4/ip_local_port_range") >> low;
    std::mt19937 random(std::random_device{}());
    std::vector<int> ports;
    for (int i = 0; i < 20; ++i)
        ports.push_back(std::uniform_int_distribution<int>(10000, std::max(10001, low - 1))(random));
    return ports;
}

}  // namespace

void ProcessTest::startSimulator(const std::vector<std::string>& options)
{
    // The register's own port is tried again a few times: a slow start under a sanitizer, or the
    // port not yet given back after the kill, fails one attempt, not the test.
    const std::vector<int> ports = registerPort ? std::vector<int>(5, registerPort) : portsToTry();
    std::string said;
    for (const int port : ports) {
        std::vector<std::string> arguments{"--port", std::to_string(port), "--state", folder + "/register.json"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        simulator = std::make_unique<ChildProcess>(KORVEX3_SIM_PROGRAM, arguments);
        registerAddress = simulator->listeningOn();
        if (!registerAddress.empty())
            break;
        said += "port " + std::to_string(port) + ": " + simulator->said() + "\n";
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ASSERT_FALSE(registerAddress.empty()) << "the simulator did not come up:\n" << said;
    registerPort = std::stoi(registerAddress.substr(registerAddress.rfind(':') + 1));
}

void ProcessTest::startService(const std::vector<std::string>& options)
{
    std::vector<std::string> arguments{"--listen", "127.0.0.1:0", "--data", folder + "/data",
                                       "--register", "r1=" + registerAddress, "--timeout", "1000"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    service = std::make_unique<ChildProcess>(KORVEX3D_PROGRAM, arguments);
    const std::string address = service->listeningOn();
    ASSERT_FALSE(address.empty()) << "korvex3d did not come up: " << service->said();
    servicePort = std::stoi(address.substr(address.rfind(':') + 1));
    http = std::make_unique<httplib::Client>("127.0.0.1", servicePort);
    http->set_read_timeout(90, 0);
}

httplib::Result ProcessTest::post(httplib::Client& client, const std::string& key)
{
    return client.Post("/v1/registers/r1/receipts", {{"Idempotency-Key", key}}, receiptFor(key).dump(),
                       "application/json");
}

void ProcessTest::readyForSales()
{
    for (const char* step : {"enter", "open-shift"}) {
        const auto res = http->Post((std::string("/v1/registers/r1/calls/") + step).c_str(),
                                    R"({"user_id": 1, "user_name": "Ivanova"})", "application/json");
        ASSERT_TRUE(res && res->status == 200);
    }
}

std::map<std::string, int> ProcessTest::inFlight()
{
    korvex3d::Journal journal;
    std::string error;
    std::map<std::string, int> states;
    if (journal.open(folder + "/data/journal.sqlite3", error))
        for (const auto& record : journal.unsettled("r1"))
            ++states[record.state];
    return states;
}

std::vector<std::pair<std::uint32_t, std::string>> ProcessTest::registerSales()
{
    korvex::sim::RegisterState state;
    std::string error;
    EXPECT_TRUE(korvex::sim::StateFile(folder + "/register.json").peek(state, error)) << error;
    return saleDocuments(state.drive.documents());
}

std::optional<std::vector<std::pair<std::uint32_t, std::string>>> ProcessTest::registerSalesNow()
{
    korvex::sim::RegisterState state;
    std::string error;
    if (!korvex::sim::StateFile(folder + "/register.json").peek(state, error))
        return std::nullopt;
    return saleDocuments(state.drive.documents());
}

}  // namespace gateway_tests
