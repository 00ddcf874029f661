// Connections that send nothing, or stop half-way through a frame, are closed after the idle
// time-out, and a flood of them never keeps a working client from being served.
#include <memory>
#include <vector>

#include "sim/sim_fixture.h"

namespace sim_testing {
namespace {

using korvex::sim::Server;

korvex::sim::Options withIdleTimeout(milliseconds idle)
{
    korvex::sim::Options options = quickRegister();
    options.idleTimeout = idle;
    return options;
}

class ShortIdleTimeout : public SimTest {
protected:
    ShortIdleTimeout() : SimTest(withIdleTimeout(milliseconds(200))) {}
};

TEST_F(ShortIdleTimeout, ASilentOrHalfSentConnectionIsClosedAndAWorkingOneIsNot)
{
    SimClient silent(simulator.port());
    SimClient halfFrame(simulator.port());
    halfFrame.send(requestFrame(1).left(5));
    EXPECT_TRUE(silent.readUntilClosed(milliseconds(10000)).isEmpty());
    EXPECT_TRUE(silent.closed());
    EXPECT_TRUE(halfFrame.readUntilClosed(milliseconds(10000)).isEmpty());
    EXPECT_TRUE(halfFrame.closed());
    // Requests that follow each other keep a connection open however many there are.
    SimClient working(simulator.port());
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(working.call(1).received);
}

// The default idle time-out (10 s) is far longer than this test: only eviction makes room.
TEST_F(SimTest, AFloodOfIdleAndHalfSentConnectionsNeverLocksAClientOut)
{
    std::vector<std::unique_ptr<SimClient>> flood;
    for (std::size_t i = 0; i < 2 * Server::kMaxConnections; ++i) {
        flood.push_back(std::make_unique<SimClient>(simulator.port()));
        if (i % 2)
            flood.back()->send(requestFrame(1).left(7));
    }
    for (int i = 0; i < 3; ++i) {
        SimClient fresh(simulator.port());
        EXPECT_TRUE(fresh.call(1).received) << "client " << i;
    }
    // The one that had waited longest gave its place up.
    EXPECT_TRUE(flood.front()->readUntilClosed(milliseconds(5000)).isEmpty());
    EXPECT_TRUE(flood.front()->closed());
}

}  // namespace
}  // namespace sim_testing
