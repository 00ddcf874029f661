/*
 * Splits a TLV payload into an index from tag to value position and hands values out by tag. parse
 * keeps its own reference to the payload in data and records each item's length and the offset of
 * its first value byte within data. Every getter then reads from data through those offsets, so
 * parse must run before any lookup. Repeated tags all stay in the multimap, where the newest
 * insertion of a key comes first; that is how the last occurrence in the payload is found. The
 * optional dictionary only supplies names, for log records and for the JSON keys of toJson and
 * toJsonValue.
 */
#include "tlv/tlv_parser.h"

#include "base/log.h"
#include "tlv/byte_order.h"
#include "tlv/item_member.h"
#include "tlv/tlv_items.h"

TLVParser::TLVParser(const TLVDictionary* dictionary) : dictionary(dictionary) {}

void TLVParser::parse(const QByteArray& payload)
{
    // Clearing first keeps entries from an earlier payload from pointing into the new data.
    tags.clear();
    data = payload;
    // Offsets are taken relative to data's bytes rather than payload's, because every later lookup
    // reads from data.
    const char* bytes = data.constData();
    const bool logged = KORVEX_LOG_ENABLED();  // asked once: the question costs a registry lookup
    korvex::ItemWalk walk(bytes, std::size_t(data.size()));
    for (korvex::ItemView item; walk.next(item);) {
        // Example: for 01 00 02 00 0C 00 the item's value starts at offset 4 and has length 2.
        tags.insert(item.tag, TLVTag{item.length, qint64(item.value - bytes)});
        if (logged) {
            std::string name = dictionary ? dictionary->name(item.tag) : std::string();
            // Tags without a dictionary name are logged as tag_ followed by the number, so tag 300
            // appears as tag_300.
            if (name.empty())
                name = "tag_" + std::to_string(item.tag);
            KORVEX_LOG("{}\tlength: {}\tvalue: {}", name, item.length,
                       QByteArray::fromRawData(item.value, item.length).toHex().toStdString());
        }
    }
}

const TLVParser::TLVTag* TLVParser::last(quint16 tag) const
{
    const auto it = tags.constFind(tag);
    return it == tags.constEnd() ? nullptr : &*it;
}

QByteArray TLVParser::value(quint16 tag) const
{
    const TLVTag* item = last(tag);
    return item ? data.mid(int(item->offset), item->length) : QByteArray();
}

QList<QByteArray> TLVParser::values(quint16 tag) const
{
    QList<QByteArray> result;
    // QMultiMap keeps equal keys adjacent with the newest first, so walking on from constFind
    // gives the last occurrence first and stops at the next key.
    for (auto it = tags.constFind(tag); it != tags.constEnd() && it.key() == tag; ++it)
        result.append(data.mid(int(it->offset), it->length));
    return result;
}

std::string TLVParser::get(quint16 tag) const
{
    const TLVTag* item = last(tag);
    // Raw bytes with no decoding; an absent tag and a zero-length value both give an empty string.
    return item ? std::string(data.constData() + item->offset, item->length) : std::string();
}

template <typename T>
T TLVParser::get(quint16 tag, T defaultValue) const
{
    const TLVTag* item = last(tag);
    // Example: a value of 0C 00 read as unsigned int gives 12.
    return item ? T(korvex::readLittleEndian(data.constData() + item->offset, item->length, sizeof(T)))
                : defaultValue;
}

// The template body lives in this file, so only these instantiations are available to other
// translation units.
template KORVEX3_EXPORT unsigned char TLVParser::get<unsigned char>(quint16, unsigned char) const;
template KORVEX3_EXPORT unsigned int TLVParser::get<unsigned int>(quint16, unsigned int) const;

bool TLVParser::toJson(Json& object, quint16 tag, const QTextCodec* codec) const
{
    if (!dictionary)
        return false;
    const TLVDictionary::TagDef* def = dictionary->find(tag);
    const TLVTag* item = last(tag);
    if (!def || def->name.empty() || !item)
        return false;
    // A null object becomes {} before the conversion, so it stays {} even when the item then
    // yields no member and false is returned.
    if (object.is_null())
        object = Json::object();
    else if (!object.is_object())
        return false;
    korvex::ItemMember member = korvex::itemMember(def->type, data.constData() + item->offset, item->length, codec);
    switch (member.kind) {
    case korvex::ItemMember::Kind::Text: object[def->name] = std::move(member.text); return true;
    case korvex::ItemMember::Kind::Number: object[def->name] = member.number; return true;
    case korvex::ItemMember::Kind::None: break;
    }
    return false;
}

template <typename T>
bool TLVParser::toJsonValue(Json& object, quint16 tag, const T& value) const
{
    // Unlike toJson, this needs only the dictionary key; the tag does not have to occur in the
    // payload.
    const TLVDictionary::TagDef* def = dictionary ? dictionary->find(tag) : nullptr;
    if (!def || def->name.empty())
        return false;
    if (object.is_null())
        object = Json::object();
    else if (!object.is_object())
        return false;
    object[def->name] = value;
    return true;
}

template KORVEX3_EXPORT bool TLVParser::toJsonValue<unsigned char>(Json&, quint16, const unsigned char&) const;
template KORVEX3_EXPORT bool TLVParser::toJsonValue<unsigned short>(Json&, quint16, const unsigned short&) const;
template KORVEX3_EXPORT bool TLVParser::toJsonValue<unsigned int>(Json&, quint16, const unsigned int&) const;
template KORVEX3_EXPORT bool TLVParser::toJsonValue<unsigned long long>(Json&, quint16, const unsigned long long&) const;
template KORVEX3_EXPORT bool TLVParser::toJsonValue<int>(Json&, quint16, const int&) const;
template KORVEX3_EXPORT bool TLVParser::toJsonValue<std::string>(Json&, quint16, const std::string&) const;
