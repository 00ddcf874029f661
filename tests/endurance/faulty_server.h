#pragma once
// A register on loopback that misbehaves only while armed: the in-process simulator with one
// of its fault options, or the scripted peer answering healthily except where its fault says.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QByteArray>

#include "sim/faults/fault.h"
#include "support/test_peer.h"

namespace endurance {

class FaultyServer {
public:
    virtual ~FaultyServer() = default;
    virtual std::string address() const = 0;
    virtual void arm() = 0;
    virtual void disarm() = 0;
};

// What the peer does with a request while armed; nothing: its healthy answer.
using PeerFault = std::function<std::optional<testing_support::Step>(const QByteArray& request)>;

// The peer's healthy reply frame to `request`: information for 1, a one-piece document for
// 404, a single-page block for 7, and 0/0 for anything else.
QByteArray healthyReply(const QByteArray& request);

std::unique_ptr<FaultyServer> simulatorWith(const korvex::sim::Fault& fault);
std::unique_ptr<FaultyServer> peerWith(PeerFault fault);

}  // namespace endurance
