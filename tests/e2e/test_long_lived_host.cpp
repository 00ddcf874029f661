// What a host that runs for days needs: task ids that continue after a restart, and texts it can
// free without closing the handle.
#include "api/connections.h"
#include "e2e_fixture.h"

namespace e2e {
namespace {

constexpr const char* kOperator = R"({"user_id":1,"user_name":"Ivanova"})";

class LongLivedHost : public HostTest {
protected:
    // Each test starts with the register in emulation mode. The entering call's text is one of the
    // 22 texts counted later, and a failed ASSERT here skips the test body.
    void SetUp() override
    {
        HostTest::SetUp();
        const char* out = nullptr;
        ASSERT_EQ(korvex3_fremu_enter(handle, kTimeout, out), 0);
    }
};

TEST_F(LongLivedHost, TaskIdsContinueFromTheGivenNumber)
{
    // The handle hands out 5000 to its next task and counts up from there, so opening the shift
    // gets 5000 and closing it gets 5001.
    ASSERT_EQ(korvex3_set_next_task(handle, 5000), 0);
    run(korvex3_fremu_open_shift, kOperator);
    EXPECT_EQ(lastTask, 5000u);
    EXPECT_EQ(waitFor(5000).value("response", -1), 0) << "the register filed the shift under 5000";
    run(korvex3_fremu_close_shift, kOperator);
    EXPECT_EQ(lastTask, 5001u);
}

TEST_F(LongLivedHost, TaskCounterRefusals)
{
    struct Case {
        int handle;
        korvex3_u32 next;
        int result;
    };
    // An unknown handle, a negative handle and a next id of zero are each refused. The shift
    // opened afterwards still gets 1, the first id of a fresh handle.
    const Case cases[] = {{handle + 1000, 7, korvex3::kNoHandle}, {-1, 7, korvex3::kNoHandle}, {handle, 0, korvex3::kInvalidFields}};
    for (const Case& c : cases)
        EXPECT_EQ(korvex3_set_next_task(c.handle, c.next), c.result) << c.handle << " " << c.next;
    run(korvex3_fremu_open_shift, kOperator);
    EXPECT_EQ(lastTask, 1u) << "a refused call changed the counter";
}

TEST_F(LongLivedHost, FreedTextsLeaveTheHandleWorking)
{
    const auto record = korvex::connections::find(handle);
    ASSERT_TRUE(record);
    for (int i = 0; i < 20; ++i) {
        const char* out = nullptr;
        ASSERT_EQ(korvex3_get_state(handle, kTimeout, out), 0);
    }
    // 22 is one text for the opening, one for the entering, and one for each of the 20 state
    // calls.
    EXPECT_EQ(record->strings.size(), 22) << "the texts of the opening, the entering and each call";

    // Freeing empties the record's texts, while the handle and its task counter stay usable, as
    // the calls below check.
    EXPECT_EQ(korvex3_free_texts(handle), 0);
    EXPECT_TRUE(record->strings.isEmpty());

    run(korvex3_fremu_open_shift, kOperator);
    EXPECT_EQ(lastTask, 1u) << "freeing texts touched the task counter";
    const char* out = nullptr;
    ASSERT_EQ(korvex3_get_info(handle, kTimeout, out), 0);
    EXPECT_TRUE(parsed(out).contains("data"));
    EXPECT_EQ(korvex3_free_texts(handle + 1000), korvex3::kNoHandle);
}

}  // namespace
}  // namespace e2e
