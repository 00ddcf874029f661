#include "link/envelope.h"

#include "link/packet.h"
#include "tlv/tags.h"
#include "tlv/tlv_dictionary.h"

namespace tag = korvex::tag;

namespace korvex {

Json envelopeObject(quint32 response, quint32 extended, const Json* data)
{
    const TLVDictionary* dictionary = deviceDictionary();
    Json result = Json::object();
    result[dictionary->name(tag::response)] = response;
    result[dictionary->name(tag::extended)] = extended;
    if (data)
        result["data"] = *data;
    return result;
}

QByteArray resultEnvelope(quint32 response, quint32 extended, const Json* data)
{
    return QByteArray::fromStdString(compact(envelopeObject(response, extended, data)));
}

QByteArray resultEnvelope(const Packet& reply, const Json* data)
{
    return resultEnvelope(reply.response, reply.extended, data);
}

}  // namespace korvex
