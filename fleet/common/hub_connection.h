#pragma once
// The connection to the hub, as head office's tool and a shop's service both make it: server
// URLs (nats:// or tls://), a user and password file or a credentials file, TLS files, and the
// hub's JetStream domain when the connection goes through a leaf node.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "nats_handles.h"

namespace korvex3_fleet {

struct HubSettings {
    std::vector<std::string> servers;
    std::string user;
    std::string passwordFile;
    std::string credsFile;
    std::string caFile;
    std::string certFile;
    std::string keyFile;
    std::string domain;  // empty: the JetStream of the account the connection lands in
    // Where replies come to; a shop's own ("_INBOX_<shop>") lets the hub forbid it the others'.
    std::string inboxPrefix;
};

// What the settings lack or contradict, in words; empty when they can be used.
std::string settingsProblem(const HubSettings& settings);

class HubConnection {
public:
    // Connects; false with `error` set. `keepTrying`: a hub that is down is no error, the
    // connection is made in the background when it comes up and remade whenever it is lost.
    bool open(const HubSettings& settings, bool keepTrying, std::string& error);

    natsConnection* connection() const { return connection_.get(); }
    jsCtx* jetStream() const { return jetStream_.get(); }
    bool connected() const;

private:
    HubSettings settings_;  // nats.c keeps pointers into some of its texts
    NatsOptionsPtr options_;
    ConnectionPtr connection_;
    JetStreamPtr jetStream_;
};

// The status in words, with what nats.c or the server said about the last failure.
std::string natsProblem(natsStatus status, jsErrCode code = jsErrCode(0));

// Nanoseconds, as JetStream's configuration counts durations.
template <typename Duration>
constexpr int64_t nanoseconds(Duration duration)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(duration).count();
}

}  // namespace korvex3_fleet
