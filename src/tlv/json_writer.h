#pragma once
// RapidJSON's writer straight into a QByteArray, for long documents written as text in one
// pass instead of through a value tree and its dump.

#include <cstddef>
#include <cstdint>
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

    void append(std::string_view text);
    // Cuts `out` to what was written.
    void finish();

private:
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
    // A string known to hold nothing that JSON escapes, such as a name from the dictionary.
    bool PlainString(std::string_view text);
    // Numbers as the writer writes them, their digits put in one copy.
    bool Uint64(std::uint64_t value);
    bool Int(int value);

private:
    bool Append(rapidjson::Type type, std::string_view text);
};

}  // namespace korvex
