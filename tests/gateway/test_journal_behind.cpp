// A journal lost or rolled back behind its register: korvex3d must notice at start that the
// register holds receipts it does not know, sell nothing more there (a key posted again would be
// sold twice), show why on /v1/health, and run again once an operator has reconciled.
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "gateway_fixture.h"
#include "process_fixture.h"

namespace gateway_tests {
namespace {

struct Loss {
    const char* name;
    std::vector<const char*> removed;  // the journal's files removed after the service was killed
    bool emptyFile;                    // an empty journal file put in its place
};

class GatewayJournalBehind : public ProcessTest, public ::testing::WithParamInterface<Loss> {
protected:
    nlohmann::json health()
    {
        const auto res = http->Get("/v1/health");
        return res ? nlohmann::json::parse(res->body) : nlohmann::json::object();
    }

    // The problem the health route shows for r1, once the worker has compared; null when none.
    nlohmann::json behindProblem()
    {
        for (int i = 0; i < 300; ++i) {
            for (const auto& problem : health().value("problems", nlohmann::json::array()))
                if (problem.value("problem", "") == "journal_behind")
                    return problem;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return nullptr;
    }

    // korvex3d --reconcile with `options` on the test's journal and register: exit status, output.
    std::pair<int, std::string> reconcile(std::vector<std::string> options)
    {
        options.insert(options.end(), {"--reconcile", "--data", folder + "/data", "--register", "r1=" + registerAddress});
        ChildProcess run(KORVEX3D_PROGRAM, options);
        std::string output;
        const int status = run.ended(output);
        return {status, output};
    }
};

TEST_P(GatewayJournalBehind, StopsSalesUntilReconciled)
{
    startSimulator({});
    startService({"--wait", "5000"});
    readyForSales();
    for (const char* key : {"sale-a", "sale-b"})
        ASSERT_EQ(nlohmann::json::parse(post(*http, key)->body)["state"], "fiscalised");
    const auto sold = registerSales();
    ASSERT_EQ(sold.size(), 2u);

    service->stop(SIGKILL);
    const std::string journal = folder + "/data/journal.sqlite3";
    for (const char* suffix : GetParam().removed)
        std::filesystem::remove(journal + suffix);
    if (GetParam().emptyFile)
        std::ofstream(journal, std::ios::trunc).flush();
    startService({"--wait", "5000"});

    const nlohmann::json problem = behindProblem();
    ASSERT_FALSE(problem.is_null()) << health();
    EXPECT_EQ(problem["register"], "r1");
    for (const auto& [number, name] : sold)
        EXPECT_NE(problem["message"].get<std::string>().find(std::to_string(number)), std::string::npos) << problem;
    const auto again = post(*http, "sale-a");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 503);
    EXPECT_EQ(nlohmann::json::parse(again->body)["error"]["code"], "journal_behind") << again->body;
    EXPECT_EQ(registerSales().size(), 2u) << "a key posted again was sold twice";

    service->stop(SIGTERM);
    const auto [listed, listing] = reconcile({});
    EXPECT_EQ(listed, 1) << listing;
    for (const auto& [number, name] : sold)
        EXPECT_NE(listing.find("document " + std::to_string(number) + ","), std::string::npos) << listing;
    const auto [accepted, acceptance] = reconcile({"--accept"});
    EXPECT_EQ(accepted, 0) << acceptance;
    EXPECT_EQ(reconcile({}).first, 0) << "the accepted documents are known now";

    startService({"--wait", "5000"});
    const auto next = post(*http, "sale-c");
    ASSERT_TRUE(next);
    EXPECT_EQ(nlohmann::json::parse(next->body)["state"], "fiscalised") << next->body;
    EXPECT_EQ(health()["status"], "ok") << health();
    EXPECT_EQ(registerSales().size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(
    Gateway, GatewayJournalBehind,
    ::testing::Values(Loss{"EmptyJournalFile", {"", "-wal", "-shm"}, true},
                      Loss{"WriteAheadLogDeletedAfterAKill", {"-wal", "-shm"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gateway_tests
