#include "process_fixture.h"

#include <unistd.h>

#include <filesystem>

#include "gateway_fixture.h"
#include "journal.h"
#include "sim/store/state_file.h"

namespace gateway_tests {

void ProcessTest::SetUp()
{
    folder = ::testing::TempDir() + "korvex3d-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" + std::to_string(getpid());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
}

void ProcessTest::startSimulator(const std::vector<std::string>& options)
{
    std::vector<std::string> arguments{"--port", std::to_string(registerPort), "--state", folder + "/register.json"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    simulator = std::make_unique<ChildProcess>(KORVEX3_SIM_PROGRAM, arguments);
    registerAddress = simulator->listeningOn();
    ASSERT_FALSE(registerAddress.empty());
    registerPort = std::stoi(registerAddress.substr(registerAddress.rfind(':') + 1));
}

void ProcessTest::startService(const std::vector<std::string>& options)
{
    std::vector<std::string> arguments{"--listen", "127.0.0.1:0", "--data", folder + "/data",
                                       "--register", "r1=" + registerAddress, "--timeout", "1000"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    service = std::make_unique<ChildProcess>(KORVEX3D_PROGRAM, arguments);
    const std::string address = service->listeningOn();
    ASSERT_FALSE(address.empty());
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
    EXPECT_TRUE(korvex::sim::StateFile(folder + "/register.json").load(state, error)) << error;
    return saleDocuments(state.drive.documents());
}

std::optional<std::vector<std::pair<std::uint32_t, std::string>>> ProcessTest::registerSalesNow()
{
    korvex::sim::RegisterState state;
    std::string error;
    if (!korvex::sim::StateFile(folder + "/register.json").load(state, error))
        return std::nullopt;
    return saleDocuments(state.drive.documents());
}

}  // namespace gateway_tests
