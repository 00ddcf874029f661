/*
 * Sends one JSON body to a JetStream stream under a message id, and reports whether the hub
 * accepted it and whether it dropped it as a duplicate.
 */
#include "hub_publish.h"

#include "hub_connection.h"

namespace korvex3_fleet {

bool publishOnce(jsCtx* jetStream, const char* stream, const std::string& subject, const std::string& messageId,
                 const nlohmann::json& body, std::string& error, bool* duplicate)
{
    // Compact JSON. Invalid UTF-8 inside a string is replaced, so dump does not throw.
    const std::string text = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    jsPubOptions options;
    jsPubOptions_Init(&options);
    options.MsgId = messageId.c_str();
    // The hub refuses the message when its subject lands in a stream other than `stream`.
    options.ExpectStream = stream;
    jsPubAck* rawAck = nullptr;
    jsErrCode code = jsErrCode(0);
    const natsStatus status =
        js_Publish(&rawAck, jetStream, subject.c_str(), text.data(), int(text.size()), &options, &code);
    PubAckPtr ack(rawAck);
    if (status != NATS_OK) {
        error = "cannot publish " + messageId + " to " + stream + ": " + natsProblem(status, code);
        return false;
    }
    if (duplicate)
        *duplicate = ack->Duplicate;
    return true;
}

}  // namespace korvex3_fleet
