// The hub's accounts as docs/fleet/accounts.conf gives them: a shop's user is enough for its
// own korvex3d, and the server refuses it another shop's jobs, results, receipts and health.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "contract.h"
#include "fleet/fake_shop.h"
#include "fleet/hub_client.h"
#include "hub_publish.h"
#include "setup.h"
#include "shop_link.h"
#include "support/nats_servers.h"

namespace {

using namespace korvex3_fleet;
using namespace fleet_tests;
using Json = nlohmann::json;

const char* const kShopA = "msk-0001";
const char* const kShopB = "msk-0002";

std::string documentedAccounts()
{
    std::ifstream in(std::string(KORVEX3_SOURCE_DIR) + "/docs/fleet/accounts.conf");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class FleetPermissions : public ::testing::Test {
protected:
    void SetUp() override
    {
        korvex3_tests::NatsHubOptions options = singleNode(documentedAccounts());
        ASSERT_NE(options.extraConfig.find("accounts"), std::string::npos);
        options.environment = {{"OFFICE_PASSWORD", "office-secret"},
                               {"SHOP_MSK_0001_PASSWORD", "a-secret"},
                               {"SHOP_MSK_0002_PASSWORD", "b-secret"}};
        hub_ = std::make_unique<korvex3_tests::NatsHub>(options);
        std::string error;
        ASSERT_TRUE(hub_->start(error)) << error;
        ASSERT_TRUE(office_.open(userSettings("office", "office-secret", ""), false, error)) << error;
        std::ostringstream report;
        ASSERT_TRUE(setupHub(office_.jetStream(), {}, report, error)) << error;
    }

    HubSettings userSettings(const std::string& user, const std::string& password, const std::string& shop)
    {
        const std::string file = hub_->folder() + "/" + user + ".password";
        std::ofstream(file) << password << "\n";
        HubSettings settings = hubSettings(hub_->clientUrls());
        settings.user = user;
        settings.passwordFile = file;
        if (!shop.empty())
            settings.inboxPrefix = "_INBOX_" + shop;
        return settings;
    }

    // A call for the shop's register r1, queued by head office.
    void queueCall(const char* shop, const char* key)
    {
        std::string error;
        ASSERT_TRUE(publishOnce(office_.jetStream(), kJobsStream, jobsSubject(shop, "r1"), jobMsgId(shop, "r1", key),
                                {{"key", key}, {"call", "get_state"}}, error))
            << error;
    }

    std::unique_ptr<korvex3_tests::NatsHub> hub_;
    HubConnection office_;
};

TEST_F(FleetPermissions, AShopsUserServesItsOwnKorvex3dAndIsRefusedAnotherShopsSubjects)
{
    // Shop B has a job waiting in its consumer.
    FakeShop shopB;
    ShopSettings settingsB;
    settingsB.hub = userSettings("shop-msk-0002", "b-secret", kShopB);
    settingsB.shop = kShopB;
    {
        ShopLink linkB(settingsB, shopB, [](const std::string&) {});
        std::string error;
        ASSERT_TRUE(linkB.start(error)) << error;
        ASSERT_TRUE(eventually([&] { return countOn(office_.jetStream(), "KV_korvex3_registers", ">") == 2; }));
    }
    std::string error;
    queueCall(kShopB, "b1");

    // Shop A's own korvex3d works with the documented permissions alone.
    FakeShop shopA;
    shopA.fiscalise("r1", 10000);
    ShopSettings settingsA;
    settingsA.hub = userSettings("shop-msk-0001", "a-secret", kShopA);
    settingsA.shop = kShopA;
    ShopLink linkA(settingsA, shopA, [](const std::string&) {});
    ASSERT_TRUE(linkA.start(error)) << error;
    queueCall(kShopA, "a1");
    ASSERT_TRUE(eventually([&] { return countOn(office_.jetStream(), kResultsStream, "korvex3.results.>") == 1; }));
    ASSERT_TRUE(eventually([&] { return shopA.unsentCount() == 0; }));
    EXPECT_EQ(shopA.runs("r1", "a1"), 1);

    // The same user, trying shop B's subjects.
    HubConnection intruder;
    ASSERT_TRUE(intruder.open(userSettings("shop-msk-0001", "a-secret", kShopA), false, error)) << error;
    jsOptions quick;
    jsOptions_Init(&quick);
    quick.Wait = 500;  // a refused request gets no answer: do not wait long for it
    jsCtx* raw = nullptr;
    ASSERT_EQ(natsConnection_JetStream(&raw, intruder.connection(), &quick), NATS_OK);
    JetStreamPtr js(raw);

    jsSubOptions bind;
    jsSubOptions_Init(&bind);
    bind.Stream = kJobsStream;
    const std::string consumerB = shopConsumer(kShopB);
    bind.Consumer = consumerB.c_str();
    natsSubscription* taken = nullptr;
    jsErrCode code = jsErrCode(0);
    // Binding asks nothing of the server when stream and consumer are named; taking is refused.
    if (js_PullSubscribe(&taken, js.get(), shopJobsFilter(kShopB).c_str(), consumerB.c_str(), nullptr, &bind, &code)
        == NATS_OK) {
        SubscriptionPtr owned(taken);
        natsMsgList batch{};
        EXPECT_NE(natsSubscription_Fetch(&batch, taken, 1, 500, &code), NATS_OK);
        EXPECT_EQ(batch.Count, 0);
        natsMsgList_Destroy(&batch);
    }
    natsMsg* reply = nullptr;
    const std::string next = "$JS.API.CONSUMER.MSG.NEXT.KORVEX3_JOBS." + consumerB;
    EXPECT_NE(natsConnection_RequestString(&reply, intruder.connection(), next.c_str(), "{\"batch\":1}", 500), NATS_OK);
    natsMsg_Destroy(reply);

    EXPECT_FALSE(publishOnce(js.get(), kResultsStream, resultsSubject(kShopB, "r1"), jobMsgId(kShopB, "r1", "b1"),
                             {{"key", "b1"}}, error));
    EXPECT_FALSE(publishOnce(js.get(), kReceiptsStream, receiptsSubject(kShopB, "r1"), receiptMsgId("FD", 1),
                             {{"fd_number", 1}}, error));
    kvStore* rawBucket = nullptr;
    ASSERT_EQ(js_KeyValue(&rawBucket, js.get(), kRegistersBucket), NATS_OK);
    KeyValuePtr bucket(rawBucket);
    uint64_t revision = 0;
    EXPECT_NE(kvStore_PutString(&revision, bucket.get(), healthKey(kShopB, "r9").c_str(), "{}"), NATS_OK);

    EXPECT_EQ(countOn(office_.jetStream(), kResultsStream, "korvex3.results." + std::string(kShopB) + ".>"), 0u);
    EXPECT_EQ(countOn(office_.jetStream(), kReceiptsStream, "korvex3.receipts." + std::string(kShopB) + ".>"), 0u);
    const std::string healthOfB = "$KV.korvex3_registers." + std::string(kShopB) + ".r9";
    EXPECT_EQ(countOn(office_.jetStream(), "KV_korvex3_registers", healthOfB), 0u);
    jsConsumerInfo* info = nullptr;
    ASSERT_EQ(js_GetConsumerInfo(&info, office_.jetStream(), kJobsStream, consumerB.c_str(), nullptr, &code), NATS_OK);
    EXPECT_EQ(info->NumPending, 1u);  // B's job is still waiting for B
    EXPECT_EQ(info->NumAckPending, 0);
    jsConsumerInfo_Destroy(info);
}

TEST_F(FleetPermissions, AShopsLeafNodeJoinsTheHubWithTheShopsUserAndTheHubsDomain)
{
    const std::string hubLeafPort = hub_->leafUrls().front().substr(hub_->leafUrls().front().rfind(':'));
    korvex3_tests::NatsLeaf leaf(kShopA, "urls: [\"nats-leaf://shop-msk-0001:a-secret@127.0.0.1" + hubLeafPort + "\"]");
    std::string error;
    ASSERT_TRUE(leaf.start(error)) << error;
    ASSERT_TRUE(leaf.waitJoined()) << leaf.server().log();

    FakeShop shop;
    shop.fiscalise("r1", 10000);
    ShopSettings settings;
    settings.hub = hubSettings({leaf.clientUrl()});
    settings.hub.domain = "hub";
    settings.shop = kShopA;
    ShopLink link(settings, shop, [](const std::string&) {});
    ASSERT_TRUE(link.start(error)) << error;
    queueCall(kShopA, "l1");
    EXPECT_TRUE(eventually([&] { return shop.unsentCount() == 0; }));
    EXPECT_TRUE(eventually([&] { return countOn(office_.jetStream(), kResultsStream, "korvex3.results.>") == 1; }));
    EXPECT_TRUE(eventually([&] { return countOn(office_.jetStream(), "KV_korvex3_registers", ">") == 2; }));
    EXPECT_EQ(shop.runs("r1", "l1"), 1);
}

}  // namespace
