#include "import/document_values.h"

#include <algorithm>
#include <array>
#include <cstring>

#include <QTextCodec>

#include "import/escaped_unicode.h"
#include "tlv/byte_order.h"
#include "tlv/codecs.h"

namespace korvex::document {

namespace {
constexpr int kQuantityDecimals = 4;
constexpr std::size_t kSignOffset = 2, kSignSize = 4;

// CP866 gives every byte one character of its own, so the codec is asked once per byte value
// and a text is converted by lookups instead of a codec call (an ICU converter) per text.
struct Utf8Character {
    char bytes[3];  // a character of the basic plane takes at most 3
    unsigned char size;
    bool plain;  // neither a control character nor a quote or backslash
};

struct Cp866Characters {
    std::array<QChar, 256> unit;
    std::array<Utf8Character, 256> utf8;
    std::array<std::array<char, kEscapedUnitSize>, 256> escaped;
};

const Cp866Characters& cp866Characters()
{
    static const Cp866Characters characters = [] {
        Cp866Characters table{};  // unused bytes of a character zero: they are copied too
        const QTextCodec* codec = cp866();
        for (int byte = 0; byte < 256; ++byte) {
            const char c = char(byte);
            // Without the codec the bytes still arrive as text, one character per byte.
            const QString text = codec ? codec->toUnicode(&c, 1) : QString(QChar(byte));
            const bool single = text.size() == 1 && !text[0].isSurrogate();
            table.unit[byte] = single ? text[0] : QChar(QChar::ReplacementCharacter);
            const QByteArray utf8 = QString(table.unit[byte]).toUtf8();
            Utf8Character& character = table.utf8[byte];
            character.size = static_cast<unsigned char>(utf8.size());
            std::copy(utf8.begin(), utf8.end(), character.bytes);
            const ushort code = table.unit[byte].unicode();
            character.plain = code >= 0x20 && code != '"' && code != '\\';
            escapeUnit(table.unit[byte].unicode(), table.escaped[byte].data());
        }
        return table;
    }();
    return characters;
}

std::size_t byteAt(std::string_view text, std::size_t i) { return static_cast<unsigned char>(text[i]); }
}  // namespace

std::uint64_t amount(std::string_view value) { return readLittleEndian(value.data(), value.size(), 8) * 100; }

std::uint64_t quantity(std::string_view value)
{
    if (value.size() < 2)
        return 0;
    const int places = static_cast<unsigned char>(value[0]);
    std::uint64_t result = readLittleEndian(value.data() + 1, value.size() - 1, 8);
    for (int p = places; p < kQuantityDecimals; ++p)
        result *= 10;
    for (int p = places; p > kQuantityDecimals && result != 0; --p)
        result /= 10;
    return result;
}

int taxId(unsigned code)
{
    switch (code) {
    case 2: return 2;
    case 3: return 5;
    case 4: return 4;
    case 5: return 6;
    case 6: return 1;
    default: return 3;
    }
}

std::optional<std::uint32_t> fiscalSign(std::string_view value)
{
    if (value.size() < kSignOffset + kSignSize)
        return std::nullopt;
    std::uint32_t sign = 0;
    for (std::size_t i = kSignOffset; i < kSignOffset + kSignSize; ++i)
        sign = (sign << 8) | static_cast<unsigned char>(value[i]);
    return sign;
}

std::string textForm(std::string_view cp866Bytes, bool escaped)
{
    if (escaped) {
        const Cp866Characters& characters = cp866Characters();
        QString text(int(cp866Bytes.size()), Qt::Uninitialized);
        for (std::size_t i = 0; i < cp866Bytes.size(); ++i)
            text[int(i)] = characters.unit[byteAt(cp866Bytes, i)];
        return EscapedUnicodeString(text);
    }
    std::string buffer;
    return std::string(textFormIn(buffer, cp866Bytes, false).text);
}

TextForm textFormIn(std::string& buffer, std::string_view cp866Bytes, bool escaped)
{
    const Cp866Characters& characters = cp866Characters();
    const std::size_t most = cp866Bytes.size() * (escaped ? kEscapedUnitSize : sizeof(Utf8Character::bytes));
    if (buffer.size() < most)
        buffer.resize(most);
    char* const start = buffer.data();
    char* next = start;
    if (escaped) {
        for (std::size_t i = 0; i < cp866Bytes.size(); ++i, next += kEscapedUnitSize)
            std::memcpy(next, characters.escaped[byteAt(cp866Bytes, i)].data(), kEscapedUnitSize);
        return {std::string_view(start, std::size_t(next - start)), cp866Bytes.empty()};
    }
    // Each character is copied whole, all three bytes, and the next one written over what it
    // did not use: a fixed-size copy instead of a call per character.
    bool plain = true;
    for (std::size_t i = 0; i < cp866Bytes.size(); ++i) {
        const Utf8Character& character = characters.utf8[byteAt(cp866Bytes, i)];
        std::memcpy(next, character.bytes, sizeof character.bytes);
        next += character.size;
        plain &= character.plain;
    }
    return {std::string_view(start, std::size_t(next - start)), plain};
}

}  // namespace korvex::document
