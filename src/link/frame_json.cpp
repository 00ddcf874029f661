#include "link/frame_json.h"

#include <ctime>

#include <QTextCodec>

#include "base/register_codes.h"
#include "link/frame_format.h"
#include "link/packet.h"
#include "tlv/byte_order.h"
#include "tlv/codecs.h"
#include "tlv/tlv_dictionary.h"
#include "tlv/tlv_items.h"

namespace korvex {
namespace {

// Blocks deeper than this are shown as bytes: a hostile trace must not recurse without end.
constexpr int kMaxDepth = 8;

// The fiscal drive's own tags (1000 and up) in its documents; their texts are CP866.
constexpr quint16 kDriveTags = 1000;

bool isValidUtf8(const QByteArray& bytes)
{
    QTextCodec::ConverterState state;
    QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    return state.invalidChars == 0 && state.remainingChars == 0;
}

bool isText(const QByteArray& bytes)
{
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) < 0x20)
            return false;
    return true;
}

// A text as UTF-8: as it is when it is UTF-8 already, else from the code page of its tag.
std::string textOf(const QByteArray& bytes, quint16 tag)
{
    if (tag >= kDriveTags)
        return cp866()->toUnicode(bytes).toStdString();
    if (isValidUtf8(bytes))
        return bytes.toStdString();
    return cp1251()->toUnicode(bytes).toStdString();
}

std::string dateOf(std::uint64_t seconds)
{
    const std::time_t when = std::time_t(seconds);
    std::tm utc{};
    gmtime_r(&when, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &utc);
    return text;
}

Json itemsOf(const QByteArray& payload, int depth)
{
    Json items = Json::array();
    ItemWalk walk(payload.constData(), std::size_t(payload.size()));
    for (ItemView item; walk.next(item);) {
        const QByteArray value(item.value, item.length);
        const TLVDictionary::TagDef* row = deviceDictionary()->find(item.tag);
        Json entry = {{"tag", item.tag}};
        if (row)
            entry["name"] = row->name;
        // A number's tag with more bytes than the number holds a block: a drive's document type.
        if (row && tlv_type::isNumeric(row->type) && item.length <= row->type) {
            const std::uint64_t number = readLittleEndian(value, row->type);
            entry["number"] = number;
            if (row->name.find("date") != std::string::npos && row->type == 4)
                entry["date"] = dateOf(number);
        } else if (depth < kMaxDepth && isItemSequence(value.constData(), std::size_t(value.size()), true)
                   && !isText(value)) {
            entry["items"] = itemsOf(value, depth + 1);
        } else if (isText(value)) {
            entry["text"] = textOf(value, item.tag);
        } else {
            entry["hex"] = value.toHex().toStdString();
        }
        items.push_back(std::move(entry));
    }
    return items;
}

const char* whyNotWhole(int check)
{
    switch (check) {
    case frame::kBadCrc: return "its CRC does not match";
    case frame::kBadMagic: return "it does not start with EF BE";
    default: return "it is cut short";
    }
}

}  // namespace

Json frameJson(const QByteArray& frameBytes, bool reply)
{
    Packet packet;
    const int check = packet.parse(frameBytes);
    if (check != frame::kWhole)
        return {{"intact", false}, {"command", 0}, {"why", whyNotWhole(check)}, {"items", Json::array()}};
    Json frame = {{"intact", true}, {"command", packet.cmd}};
    if (reply) {
        frame["response"] = packet.response;
        frame["extended"] = packet.extended;
        frame["response_words"] = describeResponse(packet.response, 0);
        frame["extended_words"] = describeExtended(packet.extended);
    }
    frame["items"] = itemsOf(packet.body, 0);
    return frame;
}

}  // namespace korvex
