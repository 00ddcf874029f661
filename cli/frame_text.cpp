#include "frame_text.h"

#include <ctime>

#include <QTextCodec>

#include "base/register_codes.h"
#include "link/frame_format.h"
#include "link/packet.h"
#include "tlv/codecs.h"
#include "tlv/tlv_dictionary.h"
#include "tlv/tlv_items.h"

namespace korvex3_cli {
namespace {

constexpr int kMaxDepth = 8;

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

// The fiscal drive's own tags (1000 and up) in its documents; their texts are CP866.
constexpr quint16 kDriveTags = 1000;

// A text as UTF-8: as it is when it is UTF-8 already, else from the code page of its tag.
std::string textOf(const QByteArray& bytes, quint16 tag)
{
    if (tag >= kDriveTags)
        return korvex::cp866()->toUnicode(bytes).toStdString();
    if (isValidUtf8(bytes))
        return bytes.toStdString();
    return korvex::cp1251()->toUnicode(bytes).toStdString();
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

void describeItems(std::ostream& out, const QByteArray& payload, int depth)
{
    const std::string indent(std::size_t(4 + 2 * depth), ' ');
    korvex::ItemWalk walk(payload.constData(), std::size_t(payload.size()));
    for (korvex::ItemView item; walk.next(item);) {
        const QByteArray value(item.value, item.length);
        const TLVDictionary::TagDef* row = korvex::deviceDictionary()->find(item.tag);
        const std::string key = row ? row->name : "tag " + std::to_string(item.tag);
        out << indent << key << ": ";
        // A number's tag with more bytes than the number holds a block: a drive's document type.
        if (row && tlv_type::isNumeric(row->type) && item.length <= row->type) {
            const std::uint64_t number = korvex::readLittleEndian(value, row->type);
            out << number;
            if (key.find("date") != std::string::npos && row->type == 4)
                out << " (" << dateOf(number) << ")";
            out << '\n';
        } else if (depth < kMaxDepth && korvex::isItemSequence(value.constData(), std::size_t(value.size()), true) && !isText(value)) {
            out << '\n';
            describeItems(out, value, depth + 1);
        } else if (isText(value)) {
            out << '"' << textOf(value, item.tag) << "\"\n";
        } else {
            out << value.toHex(' ').toStdString() << '\n';
        }
    }
}

}  // namespace

std::string responseWords(unsigned response)
{
    return korvex::describeResponse(response, 0);
}

std::string extendedWords(unsigned extended)
{
    return korvex::describeExtended(extended);
}

unsigned commandOf(const QByteArray& frameBytes)
{
    Packet packet;
    return packet.parse(frameBytes) == frame::kWhole ? packet.cmd : 0;
}

void describeFrame(std::ostream& out, const QByteArray& frameBytes, bool reply)
{
    Packet packet;
    const int check = packet.parse(frameBytes);
    if (check != frame::kWhole) {
        const char* why = check == frame::kBadCrc ? "its CRC does not match" : check == frame::kBadMagic
                                                                                   ? "it does not start with EF BE"
                                                                                   : "it is cut short";
        out << "    not a whole frame: " << why << "\n    " << frameBytes.toHex(' ').toStdString() << '\n';
        return;
    }
    if (reply)
        out << "    result: response " << packet.response << " (" << responseWords(packet.response) << "), extended "
            << packet.extended << " (" << extendedWords(packet.extended) << ")\n";
    describeItems(out, packet.body, 0);
}

}  // namespace korvex3_cli
