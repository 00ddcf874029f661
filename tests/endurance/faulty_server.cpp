/*
 * Builds the two FaultyServer kinds returned by simulatorWith and peerWith. The simulator server
 * starts a quick-register simulator in its constructor and throws if it cannot start. On arm it
 * adds its one fault to the simulator's list, and on disarm it clears that list. The peer server
 * runs each request through its fault function while armed, and otherwise answers with
 * healthyReply.
 */
#include "endurance/faulty_server.h"

#include <atomic>
#include <stdexcept>

#include "sim/simulator.h"
#include "support/frames.h"
#include "support/quick_register.h"

namespace endurance {
namespace {

using namespace testing_support;

class SimulatorServer : public FaultyServer {
public:
    explicit SimulatorServer(const korvex::sim::Fault& fault) : simulator_(quickRegister()), fault_(fault)
    {
        std::string error;
        if (!simulator_.start(&error))
            throw std::runtime_error("simulator: " + error);
    }
    std::string address() const override { return simulator_.address(); }
    void arm() override { simulator_.faults().add(fault_); }
    // A fault the call did not use up must not reach the next call.
    void disarm() override { simulator_.faults().clear(); }

private:
    korvex::sim::Simulator simulator_;
    korvex::sim::Fault fault_;
};

class PeerServer : public FaultyServer {
public:
    explicit PeerServer(PeerFault fault) : fault_(std::move(fault))
    {
        // The handler runs on the peer's threads while arm and disarm come from the test, hence
        // the atomic flag. An armed fault that returns nothing still gets the healthy reply.
        peer_.answerEach([this](const QByteArray& request) {
            if (armed_)
                if (std::optional<Step> faulty = fault_(request))
                    return *faulty;
            return answer(healthyReply(request));
        });
    }
    std::string address() const override { return peer_.address(); }
    void arm() override { armed_ = true; }
    void disarm() override { armed_ = false; }

private:
    PeerFault fault_;
    std::atomic<bool> armed_{false};
    TestPeer peer_;  // last: its threads stop before the fault they call goes
};

}  // namespace

QByteArray healthyReply(const QByteArray& request)
{
    constexpr std::uint16_t kLastPiece = 5;
    switch (commandOf(request)) {
    case 1:
        return dataReply(item(6, "0123456789"));
    case 404: {
        // The document body is two 16-bit fields, the second being the items' byte length,
        // followed by the items themselves, and it is sent with kLastPiece.
        const QByteArray items = item(1054, u8(1));
        return dataReply(u16(2) + u16(std::uint16_t(items.size())) + items, kLastPiece);
    }
    case 7:
        return dataReply(item(12, "KORVEX-CONFIG"));
    default:
        return acceptedReply();
    }
}

std::unique_ptr<FaultyServer> simulatorWith(const korvex::sim::Fault& fault)
{
    return std::make_unique<SimulatorServer>(fault);
}

std::unique_ptr<FaultyServer> peerWith(PeerFault fault) { return std::make_unique<PeerServer>(std::move(fault)); }

}  // namespace endurance
