#include "link/envelope.h"

#include "link/packet.h"
#include "tlv/json_writer.h"
#include "tlv/tags.h"
#include "tlv/tlv_dictionary.h"

namespace tag = korvex::tag;

namespace korvex {
namespace {

constexpr char kDataKey[] = "data";
// Room for "extended" and "response" with their numbers, and the braces around.
constexpr int kEnvelopeSize = 64;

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
    // `data` dumped by the JSON library, which writes every text as the envelope must show it;
    // an object around `data` would copy its whole tree only to dump it.
    const std::string dataText = data ? compact(*data) : std::string();
    std::function<bool(JsonTextWriter&)> writeData;
    if (data)
        writeData = [&dataText](JsonTextWriter& writer) { return writer.RawJson(dataText); };
    QByteArray text;
    JsonTextStream stream(text, int(dataText.size()) + kEnvelopeSize);
    JsonTextWriter writer(stream);
    writeEnvelope(writer, response, extended, writeData);
    stream.finish();
    return text;
}

bool writeEnvelope(JsonTextWriter& writer, quint32 response, quint32 extended,
                   const std::function<bool(JsonTextWriter&)>& writeData)
{
    // In the order a JSON object keeps its keys: "data" < "extended" < "response".
    const TLVDictionary* dictionary = deviceDictionary();
    writer.StartObject();
    if (writeData) {
        writer.PlainString(kDataKey);
        if (!writeData(writer))
            return false;
    }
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
