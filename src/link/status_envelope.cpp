/*
 * Turns a parsed reply into a compact JSON object with just its response and extended, keyed by
 * the names the device dictionary gives those tags, and with no data.
 */
#include "link/status_envelope.h"

#include "link/frame_format.h"
#include "link/packet.h"
#include "tlv/json.h"
#include "tlv/tags.h"
#include "tlv/tlv_dictionary.h"

namespace tag = korvex::tag;

namespace korvex {

QByteArray statusEnvelope(const Packet& reply)
{
    const TLVDictionary* dictionary = deviceDictionary();
    Json result = Json::object();
    result[dictionary->name(tag::response)] = reply.response;
    result[dictionary->name(tag::extended)] = reply.extended;
    return QByteArray::fromStdString(compact(result));
}

}  // namespace korvex
