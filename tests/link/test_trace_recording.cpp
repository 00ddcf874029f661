// Recording exchanges into pcapng traces through the exported functions, read back with the
// library's own reader: every frame with its handle, direction and addresses; off when asked;
// one handle's trace apart from the process-wide one; read back as JSON through the export.
#include <sys/stat.h>

#include <chrono>
#include <vector>

#include <gtest/gtest.h>

#include "korvex3/korvex3.h"
#include "link/packet.h"
#include "link/trace_file.h"
#include "link/trace_reader.h"
#include "sim/simulator.h"
#include "tlv/json.h"
#include "support/quick_register.h"

namespace {

using korvex::trace::Direction;
using korvex::trace::TracedFrame;

constexpr korvex3_u16 kTimeout = 3000;

// Reads the whole trace with the library's reader and collects the frames in file order; a failed
// read is a non-fatal failure carrying the reader's error, and whatever was collected is still
// returned.
std::vector<TracedFrame> framesOf(const std::string& path)
{
    std::vector<TracedFrame> frames;
    std::string error;
    EXPECT_TRUE(korvex::trace::readTrace(path, [&](const TracedFrame& f) { frames.push_back(f); }, error)) << error;
    return frames;
}

// Parses a frame and returns its cmd field; the tests expect 0 from a reply, which names no
// command.
quint16 commandOf(const QByteArray& frame)
{
    Packet packet;
    packet.parse(frame);
    return packet.cmd;
}

class TraceRecording : public testing::Test {
protected:
    // Each test gets a fresh simulator and a trace file named after the test, removed first so
    // that only this run's frames are counted.
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(simulator.start(&error)) << error;
        path = testing::TempDir() + testing::UnitTest::GetInstance()->current_test_info()->name() + ".pcapng";
        std::remove(path.c_str());
    }
    // Tracing is switched off process-wide before the handles close, so a later test never records
    // into this test's file.
    void TearDown() override
    {
        korvex3_set_trace(nullptr);
        for (int handle : handles)
            korvex3_close(handle);
    }

    // The handle is listed even when it is not positive, so TearDown closes whatever was returned.
    int open()
    {
        const char* out = nullptr;
        const int handle = korvex3_open(simulator.address().c_str(), kTimeout, out);
        EXPECT_GT(handle, 0);
        handles.push_back(handle);
        return handle;
    }

    // An ASSERT inside a void helper only leaves the helper, so a failed enter is reported but the
    // calling test carries on.
    void enter(int handle)
    {
        const char* out = nullptr;
        ASSERT_EQ(korvex3_fremu_enter(handle, kTimeout, out), 0);
    }

    korvex::sim::Simulator simulator{testing_support::quickRegister()};
    std::string path;
    std::vector<int> handles;
};

TEST_F(TraceRecording, EveryFrameWithItsHandleDirectionAndAddresses)
{
    ASSERT_EQ(korvex3_set_trace(path.c_str()), 0);
    const int handle = open();
    enter(handle);

    const std::vector<TracedFrame> frames = framesOf(path);
    // Four frames: the open's own exchange under handle 0 with command 1, made before the handle
    // exists, then the enter's request 201 and its reply.
    ASSERT_EQ(frames.size(), 4u);
    const std::string registerEnd = simulator.address();
    const struct {
        int handle;
        Direction direction;
        quint16 command;  // 0: a reply, which names none
    } expected[] = {{0, Direction::Request, 1}, {0, Direction::Reply, 0}, {handle, Direction::Request, 201},
                    {handle, Direction::Reply, 0}};
    for (std::size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(frames[i].handle, expected[i].handle);
        EXPECT_EQ(frames[i].direction, expected[i].direction);
        EXPECT_EQ(Packet::validate(frames[i].bytes), 0);
        EXPECT_EQ(commandOf(frames[i].bytes), expected[i].command);
        // Requests go to the simulator's address and replies come from it.
        EXPECT_EQ(expected[i].direction == Direction::Request ? frames[i].to : frames[i].from, registerEnd);
    }
    EXPECT_LE(frames[0].microseconds, frames[3].microseconds);

    struct stat file {};
    ASSERT_EQ(stat(path.c_str(), &file), 0);
    // Only the owner may read or write the trace file.
    EXPECT_EQ(file.st_mode & 0777, 0600u);
}

TEST_F(TraceRecording, OffAgainWithNullAndAnUnwritableFileKeepsTheEarlierTrace)
{
    ASSERT_EQ(korvex3_set_trace(path.c_str()), 0);
    const int handle = open();
    // An unwritable path is refused with -8 and the trace already set keeps recording: 2 frames
    // from the open plus 2 from the enter make 4.
    EXPECT_EQ(korvex3_set_trace((testing::TempDir() + "no-such-folder/x.pcapng").c_str()), -8);
    enter(handle);
    EXPECT_EQ(framesOf(path).size(), 4u);

    // Null turns tracing off, so the second enter adds nothing and the count stays at 4.
    ASSERT_EQ(korvex3_set_trace(nullptr), 0);
    enter(handle);
    EXPECT_EQ(framesOf(path).size(), 4u);
}

TEST_F(TraceRecording, AHandleTraceHoldsThatHandleOnlyUntilItCloses)
{
    const int traced = open();
    const int other = open();
    // A handle that was never opened is refused with -1.
    EXPECT_EQ(korvex3_set_handle_trace(987654, path.c_str()), -1);
    ASSERT_EQ(korvex3_set_handle_trace(traced, path.c_str()), 0);
    enter(other);
    enter(traced);
    const std::vector<TracedFrame> frames = framesOf(path);
    // Only the traced handle's enter is recorded; both opens came before the handle trace was set.
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].handle, traced);
    EXPECT_EQ(frames[1].handle, traced);

    ASSERT_EQ(korvex3_close(traced), 0);
    // The traced handle was opened first, so it is erased from the list to keep TearDown from
    // closing it a second time.
    handles.erase(handles.begin());
    enter(other);
    EXPECT_EQ(framesOf(path).size(), 2u);
}

// Collects frames as korvex3_read_trace hands them out; stops after `limit` of them.
struct TakenFrames {
    std::vector<Json> frames;
    std::size_t limit = SIZE_MAX;

    // Returning 1 asks the reader to stop; the limit of 1 below shows the read still returns 0
    // when the taker stops it.
    static int take(void* user, const char* frame)
    {
        auto& taken = *static_cast<TakenFrames*>(user);
        taken.frames.push_back(Json::parse(frame));
        return taken.frames.size() >= taken.limit ? 1 : 0;
    }
};

TEST_F(TraceRecording, ReadBackAsJsonEachReplyNamedByItsRequest)
{
    ASSERT_EQ(korvex3_set_trace(path.c_str()), 0);
    enter(open());
    // Tracing is switched off before reading, so nothing more is written to the file while it is
    // read back.
    ASSERT_EQ(korvex3_set_trace(nullptr), 0);

    TakenFrames all;
    const char* error = nullptr;
    ASSERT_EQ(korvex3_read_trace(path.c_str(), TakenFrames::take, &all, error), 0) << error;
    ASSERT_EQ(all.frames.size(), 4u);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"request", "info"}, {"reply", "info"}, {"request", "enter"}, {"reply", "enter"}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(all.frames[i]["direction"], expected[i].first) << i;
        EXPECT_EQ(all.frames[i]["name"], expected[i].second) << i;
        EXPECT_EQ(all.frames[i]["intact"], true) << i;
    }
    // The reply carries the command of its request, 1, and the closing reply carries response 0.
    EXPECT_EQ(all.frames[1]["command"], 1);
    EXPECT_EQ(all.frames[3]["response"], 0);
    EXPECT_EQ(all.frames[0]["to"], simulator.address());

    TakenFrames first;
    first.limit = 1;
    EXPECT_EQ(korvex3_read_trace(path.c_str(), TakenFrames::take, &first, error), 0);
    EXPECT_EQ(first.frames.size(), 1u);
}

// The row with a null taker names a missing file, yet expects the taker message, so the taker is
// checked before the file is opened; the README exists but is not pcapng. No refusal hands out a
// frame.
TEST(TraceReading, RefusalsSayWhyInWords)
{
    TakenFrames taken;
    const char* error = nullptr;
    const struct {
        const char* path;
        korvex3_trace_taker take;
        const char* why;
    } rows[] = {{"/no/such/trace.pcapng", TakenFrames::take, "cannot read"},
                {KORVEX3_SOURCE_DIR "/README.md", TakenFrames::take, "pcapng"},
                {"", TakenFrames::take, "no trace file named"},
                {"/no/such/trace.pcapng", nullptr, "no function to take the frames"}};
    for (const auto& row : rows) {
        EXPECT_EQ(korvex3_read_trace(row.path, row.take, &taken, error), KORVEX3_INVALID_FIELDS) << row.why;
        EXPECT_NE(std::string(error).find(row.why), std::string::npos) << error;
    }
    EXPECT_TRUE(taken.frames.empty());
}

TEST(TraceFileName, DateFieldsAreFilledInFromTheLocalDate)
{
    // Thirty 365-day years after the epoch; the expected day comes from localtime_r and strftime,
    // so the test holds in any time zone.
    const auto when = std::chrono::system_clock::from_time_t(0) + std::chrono::hours(24 * 365 * 30);
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&seconds, &local);
    char day[16];
    std::strftime(day, sizeof day, "%Y-%m-%d", &local);
    EXPECT_EQ(korvex::trace::expandName("/t/sim1-%Y-%m-%d.pcapng", when), std::string("/t/sim1-") + day + ".pcapng");
    // A name with no date fields comes back unchanged.
    EXPECT_EQ(korvex::trace::expandName("/t/plain.pcapng", when), "/t/plain.pcapng");
}

TEST(TraceMaskSwitch, TakesOneOrZero)
{
    // Only 1 and 0 are taken; any other value is refused with -8.
    EXPECT_EQ(korvex3_set_trace_mask(2), -8);
    EXPECT_EQ(korvex3_set_trace_mask(1), 0);
    EXPECT_EQ(korvex3_set_trace_mask(0), 0);
}

}  // namespace
