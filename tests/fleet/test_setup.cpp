// korvex3-fleet setup against a real three-node JetStream hub: the contract's streams and bucket
// at three replicas, a second run that changes nothing, and the window rules.
#include <gtest/gtest.h>

#include <sstream>

#include "contract.h"
#include "fleet/fake_shop.h"
#include "fleet/hub_client.h"
#include "support/nats_servers.h"
#include "tool.h"

namespace {

using namespace korvex3_fleet;
using namespace fleet_tests;

class FleetSetup : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        hub_ = new korvex3_tests::NatsHub();
        std::string error;
        ASSERT_TRUE(hub_->start(error)) << error;
    }
    static void TearDownTestSuite() { delete hub_; }

    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(client_.open(hubSettings(hub_->clientUrls()), false, error)) << error;
    }

    // Runs the tool with the hub's first server; its exit status, output in out_ and err_.
    int fleet(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), {"--server", hub_->clientUrls().front()});
        out_.str({});
        err_.str({});
        std::istringstream in;
        return runFleetTool(arguments, out_, err_, in);
    }

    void expectWindows(long long seconds)
    {
        for (const char* stream : {kJobsStream, kResultsStream, kReceiptsStream})
            EXPECT_EQ(streamFacts(client_.jetStream(), stream).duplicateWindowSeconds, seconds) << stream;
    }

    static korvex3_tests::NatsHub* hub_;
    HubConnection client_;
    std::ostringstream out_, err_;
};

korvex3_tests::NatsHub* FleetSetup::hub_ = nullptr;

TEST_F(FleetSetup, MakesTheContractsStreamsAndBucketOnceAndGuardsTheirWindow)
{
    ASSERT_EQ(fleet({"setup", "--replicas", "3", "--duplicate-window", "2m"}), kExitOk) << err_.str();

    struct Expected {
        const char* stream;
        const char* subjects;
        long long keptHours;
    };
    for (const Expected& expected : {Expected{kJobsStream, "korvex3.jobs.>", 7 * 24},
                                     Expected{kResultsStream, "korvex3.results.>", 7 * 24},
                                     Expected{kReceiptsStream, "korvex3.receipts.>", 400 * 24}}) {
        const StreamFacts facts = streamFacts(client_.jetStream(), expected.stream);
        ASSERT_TRUE(facts.exists) << expected.stream;
        EXPECT_EQ(facts.replicas, 3) << expected.stream;
        EXPECT_EQ(facts.maxAgeHours, expected.keptHours) << expected.stream;
        EXPECT_EQ(facts.subjects, std::vector<std::string>{expected.subjects}) << expected.stream;
    }
    const StreamFacts bucket = streamFacts(client_.jetStream(), "KV_korvex3_registers");
    EXPECT_TRUE(bucket.exists);
    EXPECT_EQ(bucket.replicas, 3);
    expectWindows(120);

    ASSERT_EQ(fleet({"setup", "--replicas", "3", "--duplicate-window", "2m"}), kExitOk) << err_.str();
    EXPECT_EQ(out_.str().find("created"), std::string::npos) << out_.str();

    // Shortening is refused and leaves all three as they were; lengthening and --force change it.
    EXPECT_EQ(fleet({"setup", "--duplicate-window", "90s"}), kExitFailed);
    EXPECT_NE(err_.str().find("refusing to shorten"), std::string::npos) << err_.str();
    expectWindows(120);
    ASSERT_EQ(fleet({"setup", "--duplicate-window", "10m"}), kExitOk) << err_.str();
    expectWindows(600);
    ASSERT_EQ(fleet({"setup", "--duplicate-window", "90s", "--force"}), kExitOk) << err_.str();
    expectWindows(90);
}

TEST_F(FleetSetup, StreamsKeepServingWhileOneNodeIsDownAndAfterItComesBack)
{
    ASSERT_EQ(fleet({"setup", "--replicas", "3"}), kExitOk) << err_.str();
    const auto before = countOn(client_.jetStream(), kJobsStream, "korvex3.jobs.node-test.>");

    // A stream whose leader was on the killed node elects another within seconds; until then a
    // publish finds no responder. Sending again under the same key is what an operator does,
    // and the stream keeps one job whatever the attempts.
    const auto queued = [this](const char* key) {
        return eventually(
            [&] { return fleet({"call", "node-test/r1", "get_info", "--key", key, "--wait", "0"}) == kExitOk; });
    };
    hub_->killNode(1);
    EXPECT_TRUE(queued("while-down")) << err_.str();
    std::string error;
    ASSERT_TRUE(hub_->restartNode(1, error)) << error;
    EXPECT_TRUE(queued("after-restart")) << err_.str();
    EXPECT_EQ(countOn(client_.jetStream(), kJobsStream, "korvex3.jobs.node-test.>"), before + 2);
}

}  // namespace
