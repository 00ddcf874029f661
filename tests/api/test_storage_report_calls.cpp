// The exported fiscal-drive, goods, report, archive and clock functions against a loopback
// register: which result text each hands out, and which task id it takes.
#include <gtest/gtest.h>

#include "korvex3/korvex3.h"
#include "support/frames.h"
#include "support/hex.h"
#include "support/test_peer.h"

using namespace testing_support;

namespace {


class StorageReportCalls : public testing::Test {
protected:
    void SetUp() override
    {
        peer.script({answer(dataReply(item(6, "0123456789")))});
        handle = korvex3_open(peer.address().c_str(), kPeerTimeout, out);
        ASSERT_GT(handle, 0);
        peer.answerEach([](const QByteArray&) { return answer(acceptedReply()); });
    }
    void TearDown() override { korvex3_close(handle); }

    // The requests after the opening one.
    std::vector<QByteArray> sent() const
    {
        std::vector<QByteArray> frames;
        for (const Request& r : peer.requests())
            frames.push_back(r.frame);
        frames.erase(frames.begin());
        return frames;
    }

    // Held directly, since no test here drops the connection.
    TestPeer peer;
    int handle = 0;
    const char* out = "untouched";
    korvex3_u32 taskId = 777;
};

TEST_F(StorageReportCalls, ReportXSendsTheTaskItemOfTheFirstTaskId)
{
    ASSERT_EQ(korvex3_fremu_report_x(handle, kPeerTimeout, taskId, out), 0);
    EXPECT_EQ(taskId, 1u);
    EXPECT_STREQ(out, R"({"extended":0,"response":0})");
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(commandOf(sent()[0]), 208);
    // The whole payload is the task item: 8 bytes for task id 1.
    EXPECT_EQ(toHex(payloadOf(sent()[0])), toHex(item(53, u32(1))));
}

TEST_F(StorageReportCalls, ReportXeWithoutOperatorHandsOutNothing)
{
    // Refused input leaves out null and taskId 0, and nothing is sent.
    EXPECT_EQ(korvex3_fremu_report_xe(handle, kPeerTimeout, taskId, "{}", out), -8);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(taskId, 0u);
    EXPECT_TRUE(sent().empty());
    // The refused call still used its task id.
    ASSERT_EQ(korvex3_fremu_report_xe(handle, kPeerTimeout, taskId, "", out), 0);
    EXPECT_EQ(taskId, 2u);
}

TEST_F(StorageReportCalls, CloseArchiveWithoutOperatorHandsOutNothing)
{
    // Unlike report_xe, this function refuses an empty input.
    EXPECT_EQ(korvex3_fremu_close_archive(handle, kPeerTimeout, taskId, "", out), -8);
    EXPECT_EQ(out, nullptr);
    EXPECT_TRUE(sent().empty());
}

TEST_F(StorageReportCalls, GetMoneyNeverTakesATaskId)
{
    // Answers the money query with item 15 holding 5000, which comes out as shift_cash.
    peer.script({answer(dataReply(item(15, u64(5000))))});
    ASSERT_EQ(korvex3_fremu_get_money(handle, kPeerTimeout, out), 0);
    EXPECT_STREQ(out, R"({"data":{"shift_cash":5000},"extended":0,"response":0})");
    ASSERT_EQ(korvex3_fremu_report_state(handle, kPeerTimeout, taskId, out), 0);
    // Id 1 shows that get_money did not consume a number.
    EXPECT_EQ(taskId, 1u);
    const std::vector<QByteArray> frames = sent();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(commandOf(frames[0]), 210);
    // The money query carries no task item, so its payload is empty.
    EXPECT_TRUE(payloadOf(frames[0]).isEmpty());
    EXPECT_EQ(commandOf(frames[1]), 214);
}

TEST_F(StorageReportCalls, GoodsRefusalsHandOutTheErrorListWhenThereIsOne)
{
    EXPECT_EQ(korvex3_read_goods(handle, kPeerTimeout, R"({"range":{}})", out), -8);
    // Whether a refusal lists keys differs by function: delete_goods hands out null, and
    // write_goods lists the same key twice.
    EXPECT_STREQ(out, R"(["goods_id"])");
    EXPECT_EQ(korvex3_delete_goods(handle, kPeerTimeout, "{}", out), -8);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(korvex3_write_goods(handle, kPeerTimeout, "{}", out), -8);
    EXPECT_STREQ(out, R"(["list","list"])");
    EXPECT_TRUE(sent().empty());
}

TEST_F(StorageReportCalls, GetFdTagHandsOutTheBytesAsBase64)
{
    peer.script({answer(dataReply(item(21, hex("01 02 03"))))});
    ASSERT_EQ(korvex3_get_fdtag(handle, kPeerTimeout, R"({"fd_doc_id":5,"fd_tag":1077})", out), 0);
    // The bytes 01 02 03 encode in base64 as AQID.
    EXPECT_STREQ(out, R"({"data":{"base64":"AQID"},"extended":0,"response":0})");
    EXPECT_EQ(commandOf(sent().at(0)), 105);
}

TEST_F(StorageReportCalls, GetFdRefusalHandsOutTheMissingKey)
{
    // A string where a number is expected counts as a refused key.
    EXPECT_EQ(korvex3_get_fd(handle, kPeerTimeout, R"({"fd_doc_id":"5"})", out), -8);
    EXPECT_STREQ(out, R"(["fd_doc_id"])");
}

TEST_F(StorageReportCalls, SetDateTimeSendsTheTimeWithoutTaskItem)
{
    ASSERT_EQ(korvex3_set_datetime(handle, kPeerTimeout, R"({"date_time":1700000000})", out), 0);
    // Only the time item is sent, with no task item in front of it.
    EXPECT_EQ(toHex(payloadOf(sent().at(0))), toHex(item(139, u32(1700000000))));
}

TEST(StorageReportCallsWithoutConnection, UnknownHandleLeavesTheOutParametersAlone)
{
    const char* out = "untouched";
    korvex3_u32 taskId = 777;
    // Handle 0 belongs to no connection, so both calls return -1 without touching out or taskId.
    EXPECT_EQ(korvex3_get_fdstate(0, kPeerTimeout, out), -1);
    EXPECT_EQ(korvex3_fremu_close_archive(0, kPeerTimeout, taskId, "{}", out), -1);
    EXPECT_STREQ(out, "untouched");
    EXPECT_EQ(taskId, 777u);
}

}  // namespace
