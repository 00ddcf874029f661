#pragma once
// Reply payloads into JSON by a list of (tag, code page) pairs, the shape every command's
// parse() shares. Absent tags are skipped; the result is null when none is present.

#include <cstddef>

#include <QByteArray>

#include "tlv/codecs.h"
#include "tlv/json.h"
#include "tlv/tlv_parser.h"

namespace korvex {

struct ReplyField {
    quint16 tag;
    Encoding text = Encoding::AsGiven;
};

// A command's array of fields, read where it lies.
class ReplyFields {
public:
    template <std::size_t N>
    constexpr ReplyFields(const ReplyField (&rows)[N]) : begin_(rows), end_(rows + N)
    {
    }

    const ReplyField* begin() const { return begin_; }
    const ReplyField* end() const { return end_; }

private:
    const ReplyField* begin_;
    const ReplyField* end_;
};

// Converts the listed tags of an already parsed payload into `object`, in list order.
void convertFields(const TLVParser& items, ReplyFields fields, Json& object);
// Parses `payload` with the device dictionary and converts the listed tags.
Json convertPayload(const QByteArray& payload, ReplyFields fields);
// Each `container` block (last in the payload first) as one record; null when there is none.
Json convertRecords(const QByteArray& payload, quint16 container, ReplyFields fields);

}  // namespace korvex
