// The register killed (SIGKILL) and started again on the same port and state file while the
// outcome of a closing is unknown to korvex3d, round after round. The register forgets its tasks
// and leaves the emulation mode, but keeps its fiscal drive: every sale it made must end
// fiscalised in the journal with its number, none it did not make, and the next sale after each
// restart must go through with no hand step.
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <set>
#include <thread>

#include "gateway_fixture.h"
#include "process_fixture.h"

namespace gateway_tests {
namespace {

// KORVEX3D_RESTART_ROUNDS raises it for the long run (make register-restart-test).
int rounds()
{
    const char* wanted = std::getenv("KORVEX3D_RESTART_ROUNDS");
    return wanted ? std::max(1, std::atoi(wanted)) : 20;
}

// Tasks that stay "not finished" for a minute: each closing is still being asked about when
// the register goes.
const std::vector<std::string> kSlowTasks = {"--task-delay", "60000"};

// Polls 10 ms apart.
constexpr int kPolls = 3000;

class GatewayRegisterRestart : public ProcessTest {
protected:
    nlohmann::json record(const std::string& key)
    {
        const auto res = http->Get(("/v1/registers/r1/receipts/" + key).c_str());
        return res && res->status == 200 ? nlohmann::json::parse(res->body) : nlohmann::json::object();
    }

    bool madeSale(const std::string& key)
    {
        const auto sales = registerSalesNow();
        return sales && std::any_of(sales->begin(), sales->end(), [&](const auto& sale) { return sale.second == "k-" + key; });
    }

    // Polls until the receipt's state is one of `states` (at most 30 s: sanitizer builds on a
    // loaded machine are slow); its record.
    nlohmann::json awaitState(const std::string& key, const std::set<std::string>& states)
    {
        nlohmann::json found = nlohmann::json::object();
        for (int i = 0; i < kPolls && !states.count(found.value("state", "")); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            found = record(key);
        }
        return found;
    }
};

TEST_F(GatewayRegisterRestart, EverySaleTheRegisterMadeEndsFiscalisedWithItsNumber)
{
    startSimulator(kSlowTasks);
    startService({"--wait", "50"});
    readyForSales();

    std::vector<std::string> keys;
    for (int round = 0; round < rounds(); ++round) {
        const std::string key = "sale-" + std::to_string(round);
        keys.push_back(key);
        ASSERT_TRUE(post(*http, key));
        const nlohmann::json sent = awaitState(key, {"closing-sent", "fiscalised", "failed", "unknown"});
        ASSERT_EQ(sent["state"], "closing-sent") << "round " << round << ": " << sent;
        // Even rounds: the register goes once the closing is on its drive. Odd rounds: as soon
        // as the closing is journaled, which may be before it arrives.
        for (int i = 0; round % 2 == 0 && i < kPolls && !madeSale(key); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        simulator->stop(SIGKILL);
        // The last restart finishes tasks at once, for the sale that closes the test.
        startSimulator(round + 1 < rounds() ? kSlowTasks : std::vector<std::string>{});
    }
    keys.push_back("after-the-last-restart");
    ASSERT_TRUE(post(*http, keys.back()));

    std::vector<nlohmann::json> settled;
    for (const std::string& key : keys)
        settled.push_back(awaitState(key, {"fiscalised", "failed", "unknown"}));
    std::map<std::string, std::uint32_t> made;
    for (const auto& [number, name] : registerSales())
        made[name.substr(2)] = number;
    std::size_t fiscalised = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::string& key = keys[i];
        if (made.count(key)) {
            ++fiscalised;
            ASSERT_EQ(settled[i]["state"], "fiscalised") << key << ": " << settled[i];
            EXPECT_EQ(settled[i]["fd_number"], made[key]) << key;
        } else {
            EXPECT_EQ(settled[i]["state"], "failed") << key << " was not made by the register: " << settled[i];
            EXPECT_NE(i % 2, 0u) << key << ": the register was killed only after making it: " << settled[i];
        }
    }
    EXPECT_EQ(made.size(), fiscalised) << "the register holds a sale the journal does not know";
    EXPECT_EQ(made.count(keys.back()), 1u) << "the sale after the last restart was not made";
    std::cout << "[ restart  ] " << rounds() << " restarts, " << fiscalised << " of " << keys.size()
              << " sales made and fiscalised" << std::endl;
}

}  // namespace
}  // namespace gateway_tests
