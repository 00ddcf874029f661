// The ways a shop reaches the hub besides a plain connection: TLS with the chain's own CA, and
// a leaf node in the shop with its own JetStream domain.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "contract.h"
#include "fleet/fake_shop.h"
#include "fleet/hub_client.h"
#include "setup.h"
#include "shop_link.h"
#include "support/nats_servers.h"

namespace {

using namespace korvex3_fleet;
using namespace fleet_tests;

// A CA and a server certificate for 127.0.0.1 signed by it, made with openssl in `folder`.
bool makeCertificates(const std::string& folder)
{
    const std::string in = "cd '" + folder + "' && ";
    const std::string key = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
    std::ofstream(folder + "/san.ext") << "subjectAltName=IP:127.0.0.1\n";
    const std::string commands[] = {
        "openssl req -x509" + key + " -keyout ca.key -out ca.pem -days 2 -subj /CN=korvex3-test-ca",
        "openssl req" + key + " -keyout server.key -out server.csr -subj /CN=127.0.0.1",
        "openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem -days 2"
        " -extfile san.ext",
    };
    for (const std::string& command : commands)
        if (std::system((in + command + " >/dev/null 2>&1").c_str()) != 0)
            return false;
    return true;
}

// Makes the streams as head office, then runs a shop link with `settings` until its one receipt
// is in KORVEX3_RECEIPTS.
void expectReceiptArrives(const HubSettings& officeSettings, ShopSettings settings)
{
    HubConnection office;
    std::string error;
    ASSERT_TRUE(office.open(officeSettings, false, error)) << error;
    std::ostringstream report;
    ASSERT_TRUE(setupHub(office.jetStream(), {}, report, error)) << error;

    FakeShop shop;
    shop.fiscalise("r1", 10000);
    settings.shop = "msk-0001";
    ShopLink link(settings, shop, [](const std::string&) {});
    ASSERT_TRUE(link.start(error)) << error;
    EXPECT_TRUE(eventually([&] { return shop.unsentCount() == 0; }));
    EXPECT_EQ(countOn(office.jetStream(), kReceiptsStream, receiptsSubject("msk-0001", "r1")), 1u);
}

TEST(FleetTransport, TheShopReachesTheHubOverTlsWithTheChainsCa)
{
    korvex3_tests::TemporaryFolder certificates;
    ASSERT_TRUE(makeCertificates(certificates.path()));
    const std::string& at = certificates.path();
    korvex3_tests::NatsHub hub(
        singleNode("tls { cert_file: \"" + at + "/server.pem\", key_file: \"" + at + "/server.key\" }\n"));
    std::string error;
    ASSERT_TRUE(hub.start(error)) << error;
    const std::string url = "tls://" + hub.clientUrls().front().substr(std::string("nats://").size());

    HubConnection untrusting;  // the system's CAs do not know the chain's
    EXPECT_FALSE(untrusting.open(hubSettings({url}), false, error));

    ShopSettings settings;
    settings.hub = hubSettings({url});
    settings.hub.caFile = at + "/ca.pem";
    expectReceiptArrives(settings.hub, settings);
}

TEST(FleetTransport, TheShopReachesTheHubThroughItsLeafNodeAndTheHubsDomain)
{
    korvex3_tests::NatsHub hub(singleNode());
    std::string error;
    ASSERT_TRUE(hub.start(error)) << error;
    korvex3_tests::NatsLeaf leaf("shop-msk-0001", "urls: " + korvex3_tests::configList(hub.leafUrls()));
    ASSERT_TRUE(leaf.start(error)) << error;
    ASSERT_TRUE(leaf.waitJoined()) << leaf.server().log();

    ShopSettings settings;
    settings.hub = hubSettings({leaf.clientUrl()});
    settings.hub.domain = "hub";
    expectReceiptArrives(hubSettings(hub.clientUrls()), settings);
}

}  // namespace
