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
    // Written as text: the keys' order is fixed ("data" < "extended" < "response"), and an
    // object around `data` would copy its whole tree only to dump it.
    const TLVDictionary* dictionary = deviceDictionary();
    std::string text = data ? "{\"data\":" + compact(*data) + ",\"" : "{\"";
    text += dictionary->find(tag::extended)->name + "\":" + std::to_string(extended) + ",\"" +
            dictionary->find(tag::response)->name + "\":" + std::to_string(response) + "}";
    return QByteArray(text.data(), int(text.size()));
}

QByteArray resultEnvelope(const Packet& reply, const Json* data)
{
    return resultEnvelope(reply.response, reply.extended, data);
}

}  // namespace korvex
