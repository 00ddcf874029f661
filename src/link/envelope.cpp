#include "link/envelope.h"

#include <charconv>

#include "link/packet.h"
#include "tlv/json_writer.h"
#include "tlv/tags.h"
#include "tlv/tlv_dictionary.h"

namespace tag = korvex::tag;

namespace korvex {
namespace {

constexpr char kDataKey[] = "data";
constexpr char kEnvelopeDataStart[] = "{\"data\":";

// "name":number, the name as the device dictionary gives it.
QByteArray& appendMember(QByteArray& text, quint16 tag, quint32 value)
{
    const std::string& name = deviceDictionary()->find(tag)->name;
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return text.append('"').append(name.data(), int(name.size())).append("\":").append(digits, int(end - digits));
}

// "extended":n,"response":n} closing the envelope.
QByteArray& appendCodes(QByteArray& text, quint32 response, quint32 extended)
{
    appendMember(text, tag::extended, extended).append(',');
    return appendMember(text, tag::response, response).append('}');
}

}  // namespace

Json envelopeObject(quint32 response, quint32 extended, const Json* data)
{
    const TLVDictionary* dictionary = deviceDictionary();
    Json result = Json::object();
    result[dictionary->name(tag::response)] = response;
    result[dictionary->name(tag::extended)] = extended;
    if (data)
        result[kDataKey] = *data;
    return result;
}

QByteArray resultEnvelope(quint32 response, quint32 extended, const Json* data)
{
    // Written as text: the keys' order is fixed ("data" < "extended" < "response"), and an
    // object around `data` would copy its whole tree only to dump it.
    const std::string dataText = data ? compact(*data) : std::string();
    QByteArray text;
    text.reserve(int(dataText.size()) + 64);
    if (data)
        text.append(kEnvelopeDataStart).append(dataText.data(), int(dataText.size())).append(',');
    else
        text.append('{');
    appendCodes(text, response, extended);
    return text;
}

bool writeEnvelope(JsonTextWriter& writer, quint32 response, quint32 extended,
                   const std::function<bool(JsonTextWriter&)>& writeData)
{
    const TLVDictionary* dictionary = deviceDictionary();
    writer.StartObject();
    writer.PlainString(kDataKey);
    if (!writeData(writer))
        return false;
    writer.PlainString(dictionary->find(tag::extended)->name);
    writer.Uint64(extended);
    writer.PlainString(dictionary->find(tag::response)->name);
    writer.Uint64(response);
    return writer.EndObject();
}

QByteArray resultEnvelope(const Packet& reply, const Json* data)
{
    return resultEnvelope(reply.response, reply.extended, data);
}

}  // namespace korvex
