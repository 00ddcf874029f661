#pragma once
// One message to a stream under its Nats-Msg-Id, done only when the hub acknowledged it: the
// stream drops a second one with the same id within its window, so sending again after a lost
// acknowledgement is harmless.

#include <string>

#include <nats/nats.h>
#include <nlohmann/json.hpp>

namespace korvex3_fleet {

// `duplicate`, when given, tells whether the stream had the id already and dropped this one.
bool publishOnce(jsCtx* jetStream, const char* stream, const std::string& subject, const std::string& messageId,
                 const nlohmann::json& body, std::string& error, bool* duplicate = nullptr);

}  // namespace korvex3_fleet
