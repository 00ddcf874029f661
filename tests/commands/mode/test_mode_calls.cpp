// The exported mode-control functions against a loopback register: what each sends, and what
// reaches the caller of the ones that hand out the envelope and of the ones that drop it.
#include <memory>

#include <gtest/gtest.h>

#include "korvex3/korvex3.h"
#include "support/frames.h"
#include "support/hex.h"
#include "support/test_peer.h"

using namespace testing_support;

namespace {

// The peer sends this serial as item 6 when the handle opens, and later requests must carry it
// back in their item 6.
const char* const kSerial = "0123456789";

// Item 8 becomes "response" and item 30 "extended" in the caller's envelope; item 9 is added only
// when a payload is given, so an empty payload yields a reply without item 9.
QByteArray answerWith(std::uint16_t response, const QByteArray& payload = {})
{
    if (payload.isEmpty())
        return replyFrame({item(8, u16(response)), item(30, u32(0))});
    return replyFrame({item(8, u16(response)), item(30, u32(0)), item(9, payload)});
}

class ModeCalls : public testing::Test {
protected:
    void SetUp() override
    {
        // Opening uses one scripted answer and one request, which is why every count below
        // subtracts one.
        peer.script({answer(dataReply(item(6, kSerial)))});
        handle = korvex3_open(peer.address().c_str(), kPeerTimeout, out);
        // A failed open stops the test here, before any mode call runs on handle 0.
        ASSERT_GT(handle, 0);
    }
    void TearDown() override { korvex3_close(handle); }

    // The one request after the opening; empty when none went out.
    QByteArray lastRequest() const
    {
        const std::vector<Request> all = peer.requests();
        // The opening's request is always first, so one request means nothing was sent since.
        return all.size() > 1 ? all.back().frame : QByteArray();
    }
    std::size_t sentAfterOpening() const { return peer.requests().size() - 1; }

    TestPeer peer;
    int handle = 0;
    // Starts at a literal so a test can tell whether a call wrote to it: failures set it to
    // nullptr, an unknown handle leaves it as is.
    const char* out = "untouched";
};

TEST_F(ModeCalls, EnterSendsSerialVersionAndCodeWithoutPayload)
{
    peer.script({answer(answerWith(0))});
    ASSERT_EQ(korvex3_fremu_enter(handle, kPeerTimeout, out), 0);
    EXPECT_STREQ(out, R"({"extended":0,"response":0})");
    const QByteArray body = bodyOf(lastRequest());
    EXPECT_EQ(itemOf(body, 6).value_or("none"), kSerial);
    // Only the presence of item 65 is checked, not its value.
    EXPECT_TRUE(itemOf(body, 65).has_value());
    EXPECT_EQ(commandOf(lastRequest()), 201);
    EXPECT_FALSE(itemOf(body, 9).has_value());
}

TEST_F(ModeCalls, EnterAndExitHandOutTheRegistersVerdict)
{
    // One answer per call, in call order: enter gets response 3, exit gets a reply with a payload.
    peer.script({answer(answerWith(3)), answer(answerWith(0, item(59, u32(1))))});
    ASSERT_EQ(korvex3_fremu_enter(handle, kPeerTimeout, out), 0);
    EXPECT_STREQ(out, R"({"extended":0,"response":3})");
    // The base conversion gives any reply payload the value null.
    ASSERT_EQ(korvex3_fremu_exit(handle, kPeerTimeout, out), 0);
    EXPECT_STREQ(out, R"({"data":null,"extended":0,"response":0})");
    EXPECT_EQ(commandOf(lastRequest()), 202);
}

TEST_F(ModeCalls, ResetsReturnTheExchangeResultOnly)
{
    // The register answers 5 and 7, yet both resets return 0: only the exchange itself decides the
    // result.
    peer.script({answer(answerWith(5)), answer(answerWith(7))});
    EXPECT_EQ(korvex3_fremu_reset(handle, kPeerTimeout), 0);
    EXPECT_EQ(commandOf(lastRequest()), 223);
    EXPECT_EQ(korvex3_reset(handle, kPeerTimeout), 0);
    EXPECT_EQ(commandOf(lastRequest()), 15);
    EXPECT_TRUE(payloadOf(lastRequest()).isEmpty());
}

TEST_F(ModeCalls, KeepAliveSendsTheTimeoutItem)
{
    peer.script({answer(answerWith(0)), answer(answerWith(0))});
    // 60 is 0x3C, written as four little-endian bytes.
    ASSERT_EQ(korvex3_fremu_keep_alive(handle, kPeerTimeout, R"({"timeout": 60})", out), 0);
    EXPECT_EQ(commandOf(lastRequest()), 224);
    EXPECT_EQ(toHex(payloadOf(lastRequest())), "8A 00 04 00 3C 00 00 00");
    EXPECT_STREQ(out, R"({"extended":0,"response":0})");
    // A null pointer still sends the command, with an empty payload, whereas the text "null" below
    // is refused.
    ASSERT_EQ(korvex3_fremu_keep_alive(handle, kPeerTimeout, nullptr, out), 0);
    EXPECT_TRUE(payloadOf(lastRequest()).isEmpty());
}

TEST_F(ModeCalls, KeepAliveRefusesNullWithoutSending)
{
    // -9 comes before any sending, and out is set to nullptr as on other failures.
    EXPECT_EQ(korvex3_fremu_keep_alive(handle, kPeerTimeout, "null", out), -9);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(sentAfterOpening(), 0u);
}

TEST_F(ModeCalls, FailedExchangeHandsOutNothing)
{
    // One hang-up per call; each gives -4.
    peer.script({hangUp(), hangUp()});
    EXPECT_EQ(korvex3_fremu_enter(handle, 300, out), -4);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(korvex3_reset(handle, 300), -4);
}

TEST(ModeCallsWithoutConnection, UnknownHandleGivesMinusOneAndLeavesOutAlone)
{
    const char* out = "untouched";
    // Handle 0 was never opened, so each call returns -1 before its input is looked at: even
    // "null" gives -1 here, not -9.
    EXPECT_EQ(korvex3_fremu_enter(0, kPeerTimeout, out), -1);
    EXPECT_EQ(korvex3_fremu_exit(0, kPeerTimeout, out), -1);
    EXPECT_EQ(korvex3_fremu_keep_alive(0, kPeerTimeout, R"({"timeout":60})", out), -1);
    EXPECT_EQ(korvex3_fremu_keep_alive(0, kPeerTimeout, "null", out), -1);
    EXPECT_STREQ(out, "untouched");
    EXPECT_EQ(korvex3_fremu_reset(0, kPeerTimeout), -1);
    EXPECT_EQ(korvex3_reset(0, kPeerTimeout), -1);
}

}  // namespace
