#include "tlv/json_writer.h"

#include <algorithm>
#include <array>

#include <rapidjson/encodings.h>

namespace korvex {

namespace {

// What a text holds that a JSON string cannot show as it is, as bits: one lookup per byte.
enum Escape : unsigned char { kControl = 1, kQuoted = 2, kHigh = 4 };

constexpr std::array<unsigned char, 256> kEscapes = [] {
    std::array<unsigned char, 256> escapes{};
    for (std::size_t c = 0; c < escapes.size(); ++c) {
        if (c < 0x20)
            escapes[c] = kControl;
        else if (c == '"' || c == '\\')
            escapes[c] = kQuoted;
        else if (c >= 0x80)
            escapes[c] = kHigh;  // a byte of a multi-byte sequence, or not UTF-8
    }
    return escapes;
}();

unsigned escapesOf(std::string_view text)
{
    unsigned escapes = 0;
    for (const char c : text)
        escapes |= kEscapes[static_cast<unsigned char>(c)];
    return escapes;
}

// RapidJSON's UTF-8 check reads a sequence's continuation bytes without knowing where the text
// ends: past the end it is given a zero byte, which no sequence continues with.
struct BoundedInput {
    using Ch = char;
    const char* next;
    const char* end;

    Ch Peek() const { return next != end ? *next : '\0'; }
    Ch Take() { return next != end ? *next++ : '\0'; }
};

struct Discard {
    using Ch = char;
    void Put(Ch) {}
};

bool wholeUtf8(std::string_view text)
{
    BoundedInput input{text.data(), text.data() + text.size()};
    Discard discard;
    while (input.next != input.end) {
        if (static_cast<unsigned char>(*input.next) < 0x80)
            ++input.next;
        else if (!rapidjson::UTF8<>::Validate(input, discard))
            return false;
    }
    return true;
}

}  // namespace

JsonTextStream::JsonTextStream(QByteArray& out, int capacity) : out(out)
{
    out.resize(capacity);
    next = out.data();
    end = next + out.size();
}

void JsonTextStream::finish() { out.resize(int(next - out.data())); }

void JsonTextStream::grow(std::size_t count)
{
    const std::size_t used = std::size_t(next - out.data());
    out.resize(int(std::max(std::size_t(out.size()) * 2, used + count)));
    next = out.data() + used;
    end = out.data() + out.size();
}

bool JsonTextWriter::CompactString(std::string_view text, bool utf8)
{
    const unsigned escapes = escapesOf(text);
    if ((escapes & kControl) || ((escapes & kHigh) && !utf8 && !wholeUtf8(text)))
        return false;
    if (escapes & kQuoted)
        return String(text.data(), rapidjson::SizeType(text.size()));
    return PlainString(text);
}

}  // namespace korvex
