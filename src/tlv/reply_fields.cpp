/*
 * Turns TLV reply payloads into JSON: each payload is parsed with the device dictionary, then
 * every listed tag goes into the object through TLVParser::toJson, with the cp1251() codec for
 * fields marked Cp1251.
 */
#include "tlv/reply_fields.h"

#include "tlv/codecs.h"

namespace korvex {

void convertFields(const TLVParser& items, ReplyFields fields, Json& object)
{
    for (const ReplyField& field : fields)
        items.toJson(object, field.tag, field.text == Encoding::Cp1251 ? cp1251() : nullptr);
}

Json convertPayload(const QByteArray& payload, ReplyFields fields)
{
    TLVParser items(deviceDictionary());
    items.parse(payload);
    Json result;
    convertFields(items, fields, result);
    return result;
}

Json convertRecords(const QByteArray& payload, quint16 container, ReplyFields fields)
{
    TLVParser items(deviceDictionary());
    items.parse(payload);
    Json result;
    // Each block is parsed afresh as a payload of its own.
    for (const QByteArray& block : items.values(container))
        result.push_back(convertPayload(block, fields));
    return result;
}

}  // namespace korvex
