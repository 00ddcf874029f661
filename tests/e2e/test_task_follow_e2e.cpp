// korvex3_follow_task against the simulator: how each way a task can end reaches the host.
#include "e2e/e2e_fixture.h"

namespace e2e {
namespace {

class FollowTest : public HostTest {
protected:
    // A closed receipt whose closing task the register keeps; its id.
    korvex3_u32 closedReceipt()
    {
        // EXPECT rather than ASSERT, since an ASSERT cannot sit in a helper that returns a value.
        // The id returned is the one of the task that closed the receipt.
        const char* out = nullptr;
        EXPECT_EQ(korvex3_fremu_enter(handle, kTimeout, out), 0);
        run(korvex3_fremu_open_shift, R"({"user_id":1})");
        run(korvex3_fremu_open_doc, R"({"doc_kind":1,"user_id":1})");
        run(korvex3_fremu_add_item, R"({"dept_id":1,"price":10000,"quant":10000,"intcode":"1","name":"Tea"})");
        run(korvex3_fremu_close_doc, R"({"cash":10000})");
        return lastTask;
    }
};

TEST_F(FollowTest, EndsWithTheRegistersFinalAnswer)
{
    const korvex3_u32 closing = closedReceipt();
    const char* out = nullptr;
    // The task has already ended, so following it gives back the register's final answer, whose
    // data holds fd_number.
    ASSERT_EQ(korvex3_follow_task(handle, kTimeout, closing, 5000, 10, out), 0);
    EXPECT_EQ(parsed(out)["response"], 0);
    EXPECT_TRUE(parsed(out)["data"].contains("fd_number"));

    // A task the register does not know still makes a successful follow: code 0, with
    // KORVEX3_RESPONSE_UNKNOWN_TASK in the answer.
    ASSERT_EQ(korvex3_follow_task(handle, kTimeout, 777, 5000, 10, out), 0);
    EXPECT_EQ(parsed(out)["response"], KORVEX3_RESPONSE_UNKNOWN_TASK);
}

TEST_F(FollowTest, HandsOutStillRunningWhenTheDeadlineComesFirst)
{
    // Tasks take 60 s, so the 300 ms given to follow_task runs out first. The 5 s check shows the
    // call returns at that limit rather than waiting for the task.
    simulator.setTaskDelay(std::chrono::seconds(60));
    const korvex3_u32 closing = closedReceipt();
    const char* out = nullptr;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(korvex3_follow_task(handle, kTimeout, closing, 300, 50, out), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(parsed(out)["response"], KORVEX3_RESPONSE_RUNNING);
    EXPECT_EQ(parsed(out)["extended"], KORVEX3_EXTENDED_RUNNING);
}

TEST_F(FollowTest, GivesUpAfterFailedQueriesInARowAndToleratesFewer)
{
    const korvex3_u32 closing = closedReceipt();
    const char* out = "stale";
    // Two replies dropped in a row are absorbed, and the follow still ends with the final answer.
    // Three in a row end it with KORVEX3_NO_REPLY and leave out set to null.
    simulator.faults().add({korvex::sim::FaultKind::kCloseBeforeReply, 2});
    EXPECT_EQ(korvex3_follow_task(handle, 200, closing, 5000, 10, out), 0);
    EXPECT_EQ(parsed(out)["response"], 0);

    simulator.faults().add({korvex::sim::FaultKind::kCloseBeforeReply, 3});
    EXPECT_EQ(korvex3_follow_task(handle, 200, closing, 5000, 10, out), KORVEX3_NO_REPLY);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(korvex3_follow_task(handle + 1000, kTimeout, closing, 5000, 10, out), KORVEX3_NO_HANDLE);
}

}  // namespace
}  // namespace e2e
