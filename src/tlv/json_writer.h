#pragma once
// RapidJSON's writer straight into a QByteArray, for long documents written as text in one
// pass instead of through a value tree and its dump.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include <QByteArray>
#include <rapidjson/writer.h>

namespace korvex {

// A RapidJSON output stream over a QByteArray: writes into bytes reserved ahead and grows them
// when the writer asks for more.
class JsonTextStream {
public:
    using Ch = char;

    // Writes from the start of `out`, which is made `capacity` bytes long to begin with.
    JsonTextStream(QByteArray& out, int capacity);

    void Put(char c)
    {
        if (next == end)
            grow(1);
        *next++ = c;
    }
    void PutUnsafe(char c) { *next++ = c; }
    void Reserve(std::size_t count)
    {
        if (std::size_t(end - next) < count)
            grow(count);
    }
    void Flush() {}

    void append(std::string_view text)
    {
        Reserve(text.size());
        next = copyBytes(next, text.data(), text.size());
    }
    // At most `most` bytes written in place by fill(at), which returns the end of what it wrote.
    template <typename Fill>
    void write(std::size_t most, Fill&& fill)
    {
        Reserve(most);
        next = fill(next);
    }
    // Cuts `out` to what was written.
    void finish();

private:
    // Names and values are mostly a few bytes long: copied by fixed-size moves the compiler
    // inlines, instead of a library call each.
    static char* copyBytes(char* to, const char* from, std::size_t count)
    {
        if (count >= 8 && count <= 16) {
            std::memcpy(to, from, 8);
            std::memcpy(to + count - 8, from + count - 8, 8);
        } else if (count >= 4 && count < 8) {
            std::memcpy(to, from, 4);
            std::memcpy(to + count - 4, from + count - 4, 4);
        } else if (count < 4) {
            for (std::size_t i = 0; i < count; ++i)
                to[i] = from[i];
        } else {
            std::memcpy(to, from, count);
        }
        return to + count;
    }

    void grow(std::size_t count);

    QByteArray& out;
    char* next;
    char* end;
};

// Found by the writer's calls through argument-dependent lookup, in place of RapidJSON's
// generic ones that put one checked character at a time.
inline void PutReserve(JsonTextStream& stream, std::size_t count) { stream.Reserve(count); }
inline void PutUnsafe(JsonTextStream& stream, char c) { stream.PutUnsafe(c); }

// RapidJSON's writer with strings written byte for byte as compact() writes them. The writer
// escapes control characters with upper-case hex digits where compact() has lower-case ones,
// and passes invalid UTF-8 through where compact() puts U+FFFD: such texts are refused.
class JsonTextWriter : public rapidjson::Writer<JsonTextStream> {
public:
    using Writer::Writer;

    // A string or a member's name; false, writing nothing, for a text that the writer would
    // write unlike compact(). `utf8`: the text is known to be whole UTF-8.
    bool CompactString(std::string_view text, bool utf8 = false);
    // A string known to hold nothing that JSON escapes, such as a name from the dictionary:
    // one copy instead of one byte at a time through the escaping.
    bool PlainString(std::string_view text)
    {
        Prefix(rapidjson::kStringType);
        os_->Reserve(text.size() + 2);
        os_->PutUnsafe('"');
        os_->append(text);
        os_->PutUnsafe('"');
        return EndValue(true);
    }
    // A value that another writer has written as compact JSON text, put in as it is. The type
    // only serves the writer's check that a member's name is a string.
    bool RawJson(std::string_view json)
    {
        Prefix(rapidjson::kObjectType);
        os_->append(json);
        return EndValue(true);
    }
    // Numbers as the writer writes them, their digits put where they belong.
    bool Uint64(std::uint64_t value)
    {
        constexpr std::size_t kMostDigits = 20;
        Prefix(rapidjson::kNumberType);
        os_->write(kMostDigits, [value](char* at) { return rapidjson::internal::u64toa(value, at); });
        return EndValue(true);
    }
    bool Int(int value)
    {
        constexpr std::size_t kMostCharacters = 11;
        Prefix(rapidjson::kNumberType);
        os_->write(kMostCharacters, [value](char* at) { return rapidjson::internal::i32toa(value, at); });
        return EndValue(true);
    }
};

}  // namespace korvex
