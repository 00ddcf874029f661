// The rules that need no hub: ids and keys, durations, alert rules, the shop's flags and the
// tool's command line.
#include <gtest/gtest.h>

#include "alerts.h"
#include "command_line.h"
#include "duration.h"
#include "ids.h"
#include "shop_settings.h"

namespace {

using namespace korvex3_fleet;
using Json = nlohmann::json;

// Ids take up to 64 characters and keys up to 128, from a limited alphabet. Keys also allow dots,
// colons and tildes; both refuse *, >, spaces, slashes, non-ASCII bytes and the empty string.
TEST(FleetIds, ShopAndRegisterIdsAndJobKeysKeepToTheirAlphabets)
{
    struct Case {
        std::string text;
        bool id, key;
    };
    const Case cases[] = {
        {"shop-17_a", true, true},       {"A", true, true},
        {std::string(64, 'x'), true, true}, {std::string(65, 'x'), false, true},
        {std::string(128, 'k'), false, true}, {std::string(129, 'k'), false, false},
        {"", false, false},              {"a.b", false, true},     // a dot would split a subject token
        {"a:b~c", false, true},          {"a*b", false, false},    {"a>b", false, false},
        {"a b", false, false},           {"a/b", false, false},    {"\xd0\xb0", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(validId(c.text), c.id) << c.text;
        // Every string is checked as both an id and a key; most cases differ between the two.
        EXPECT_EQ(validKey(c.text), c.key) << c.text;
    }
}

// A whole positive number followed by s, m or h, up to 9600h = 400 × 86,400 s. Zero, a missing
// unit, fractions, signs, days and leading spaces are all refused.
TEST(FleetDurations, WholeSecondsMinutesOrHoursUpTo400Days)
{
    struct Case {
        const char* text;
        long long seconds;  // 0: refused
    };
    const Case cases[] = {{"90s", 90}, {"10m", 600},  {"2h", 7200}, {"9600h", 400 * 86400}, {"9601h", 0},
                          {"0s", 0},   {"10", 0},     {"m", 0},     {"1.5h", 0},            {"-1m", 0},
                          {"10d", 0},  {" 10m", 0}};
    for (const Case& c : cases) {
        const auto parsed = parseDuration(c.text);
        // A refused text shows as 0, so the 0 cases also cover "0s".
        EXPECT_EQ(parsed ? parsed->count() : 0, c.seconds) << c.text;
    }
}

TEST(FleetAlerts, EachRuleFiresPastItsLimitAndNotBefore)
{
    // A fixed now, so every limit is checked at an exact distance.
    const std::int64_t now = 1'800'000'000'000;
    const std::int64_t hour = 3'600'000, day = 24 * hour, minute = 60'000;
    // Each member sits just inside its limit: shift 22 h against 23, unsent 2 days against 3,
    // drive 31 days against 30, contact 1 minute against 10, report 1 minute old.
    const Json healthy = {{"answers", true},         {"last_contact_ms", now - minute},
                          {"shift_open", true},       {"shift_opened_ms", now - 22 * hour},
                          {"unsent_oldest_ms", now - 2 * day}, {"fd_valid_until_ms", now + 31 * day},
                          {"updated_ms", now - minute}};
    struct Case {
        const char* member;
        Json value;
        const char* alert;  // nullptr: none
    };
    // Each case changes one member of the healthy entry, so at most one alert can fire. A missing
    // time counts as no contact, while a missing oldest unsent means nothing is unsent.
    const Case cases[] = {
        {"shift_opened_ms", now - 24 * hour, "shift open over 23 h"},
        {"unsent_oldest_ms", now - 4 * day, "unsent documents over 3 days old"},
        {"unsent_oldest_ms", nullptr, nullptr},
        {"fd_valid_until_ms", now + 29 * day, "fiscal drive ends within 30 days"},
        {"answers", false, "does not answer"},
        {"last_contact_ms", now - 11 * minute, "no contact for 10 minutes"},
        {"last_contact_ms", nullptr, "no contact for 10 minutes"},
        {"updated_ms", now - 121'000, kStaleAlert},
        {"updated_ms", now - 119'000, nullptr},
    };
    EXPECT_TRUE(alertsOf(healthy, now, std::chrono::seconds(60)).empty());
    for (const Case& c : cases) {
        Json entry = healthy;
        entry[c.member] = c.value;
        // With a 60-second health interval, an entry 121 s old is stale and one 119 s old is not.
        const auto alerts = alertsOf(entry, now, std::chrono::seconds(60));
        if (c.alert)
            EXPECT_EQ(alerts, std::vector<std::string>{c.alert}) << c.member << " " << c.value;
        else
            EXPECT_TRUE(alerts.empty()) << c.member << " " << c.value;
    }
    // A closed shift's opening time no longer counts.
    Json longShift = healthy;
    // Only an open shift is timed: 30 hours raises nothing once shift_open is false.
    longShift["shift_open"] = false;
    longShift["shift_opened_ms"] = now - 30 * hour;
    EXPECT_TRUE(alertsOf(longShift, now, std::chrono::seconds(60)).empty());
}

TEST(FleetShopSettings, FleetFlagsAreReadAndBadIdsRefused)
{
    ShopSettings settings;
    // An empty string means the flag was taken, a non-empty one names a problem, and nullopt means
    // the flag is not a fleet flag at all.
    EXPECT_EQ(applyFleetFlag("address", "x", settings), std::nullopt);
    // Without a fleet, no id rules apply, not even to an id with spaces.
    EXPECT_EQ(fleetSettingsProblem(settings, {"any id at all"}), "");  // no fleet: no rules
    for (const auto& [flag, value] : std::vector<std::pair<std::string, std::string>>{
             {"fleet", "nats://127.0.0.1:4222"}, {"fleet", "tls://127.0.0.1:4223"}, {"shop", "s-1"},
             {"fleet-domain", "hub"}, {"health-every", "30"}})
        EXPECT_EQ(applyFleetFlag(flag, value, settings), std::string()) << flag;
    // Each --fleet flag adds a server, with either the nats or the tls scheme.
    EXPECT_EQ(settings.hub.servers.size(), 2u);
    EXPECT_EQ(settings.healthEvery.count(), 30);
    EXPECT_EQ(fleetSettingsProblem(settings, {"r1", "front_2"}), "");

    // An interval of 0 is refused.
    EXPECT_NE(applyFleetFlag("health-every", "0", settings), std::string());
    // A register id with a dot is refused.
    EXPECT_NE(fleetSettingsProblem(settings, {"r.1"}), "");
    ShopSettings badShop = settings;
    badShop.shop = "shop 1";
    EXPECT_NE(fleetSettingsProblem(badShop, {"r1"}), "");
    ShopSettings lonelyShop;
    lonelyShop.shop = "s-1";
    // A shop id with no fleet server set and no registers is refused.
    EXPECT_NE(fleetSettingsProblem(lonelyShop, {}), "");
    ShopSettings badUrl = settings;
    badUrl.hub.servers = {"http://127.0.0.1:4222"};
    // A server URL with the http scheme is refused.
    EXPECT_NE(fleetSettingsProblem(badUrl, {}), "");
}

TEST(FleetCommandLine, KeyBeforeTheCommandIsTheTlsKeyAndAfterItTheJobsKey)
{
    std::string error;
    // The same --key flag means the TLS key file before the command and the job key after it. What
    // is left after the command forms `words`.
    const auto line = parseCommandLine({"--server", "nats://127.0.0.1:1", "--cert", "c.pem", "--key", "k.pem", "call",
                                        "s/r", "get_state", "--key", "job-1", "{}", "--wait", "5"},
                                       error);
    ASSERT_TRUE(line) << error;
    EXPECT_EQ(line->hub.keyFile, "k.pem");
    EXPECT_EQ(line->key, "job-1");
    EXPECT_EQ(line->wait.count(), 5);
    EXPECT_EQ(line->words, (std::vector<std::string>{"s/r", "get_state", "{}"}));

    struct Case {
        std::vector<std::string> arguments;
        const char* error;
    };
    const Case refused[] = {
        {{"--server", "nats://127.0.0.1:1"}, "no command given"},
        {{"--server", "nats://127.0.0.1:1", "launch"}, "unknown command launch"},
        {{"--server", "nats://127.0.0.1:1", "setup", "--follow"}, "setup takes no --follow"},
        {{"--server", "nats://127.0.0.1:1", "setup", "--replicas", "7"}, "--replicas takes 1 to 5"},
        {{"--server", "nats://127.0.0.1:1", "call", "s/r", "x", "--key", "a b"}, "--key takes"},
        {{"--server", "nats://127.0.0.1:1", "--bogus", "setup"}, "unknown option --bogus"},
        {{"--server", "nats://127.0.0.1:1", "registers", "--shop"}, "an option lacks its value"},
        {{"--server", "nats://127.0.0.1:1", "registers", "--listen", "127.0.0.1:1"}, "registers takes no --listen"},
        {{"--server", "nats://127.0.0.1:1", "serve", "--durable", "x"}, "serve takes no --durable"},
    };
    for (const Case& c : refused) {
        EXPECT_FALSE(parseCommandLine(c.arguments, error)) << c.error;
        // rfind(x, 0) == 0 checks that the error starts with the expected text, so a case can give
        // only the opening words, such as "--key takes".
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

TEST(FleetCommandLine, ServeTakesWhereToListenItsTokenFileAndTheShopsHealthInterval)
{
    std::string error;
    const auto serve = parseCommandLine({"--server", "nats://127.0.0.1:1", "serve", "--listen", "[::1]:0",
                                         "--token-file", "t", "--health-every", "5"},
                                        error);
    ASSERT_TRUE(serve) << error;
    EXPECT_EQ(serve->serve.listen, "[::1]:0");
    EXPECT_EQ(serve->serve.tokenFile, "t");
    EXPECT_EQ(serve->serve.healthEvery.count(), 5);
    EXPECT_EQ(parseCommandLine({"--server", "nats://127.0.0.1:1", "serve"}, error)->serve.listen, "127.0.0.1:8490");
}

}  // namespace
