#pragma once
// A reply's members written as the JSON text that convertFields() and the JSON library's dump
// make of them, in one pass over the payload and without a value tree: for replies that are
// read only to be handed on as text. The device dictionary names the members.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <QByteArray>

#include "tlv/item_member.h"
#include "tlv/reply_fields.h"
#include "tlv/tlv_items.h"

namespace korvex {

class JsonTextWriter;

class ReplyMembers {
public:
    // Walks `payload` once; of a repeated tag the last item counts, as in TLVParser.
    explicit ReplyMembers(const QByteArray& payload);

    // The listed tags as convertFields() converts them.
    void add(ReplyFields fields);
    // A member under the tag's key with a value the caller made, as TLVParser::toJsonValue.
    void addText(quint16 tag, std::string text);
    // The tag's last item as TLVParser::get<T>(tag, 0) reads it, for a `width`-byte T.
    std::uint64_t number(quint16 tag, int width) const;

    // The members in key order, as the value tree keeps them: null when nothing made an object.
    // False, having written part of it, for a text that the writer would write unlike the
    // JSON library.
    bool write(JsonTextWriter& writer) const;

private:
    static constexpr int kRanks = 256;  // every tag of the device dictionary is below this

    const ItemView* last(quint16 tag) const;
    // Setting a key again replaces its value, as in the tree.
    void set(quint16 tag, ItemMember value);

    std::vector<ItemView> items_;      // in payload order
    std::vector<ItemMember> values_;   // in the order first set
    // By the rank of the member's key among the dictionary's keys: set or not, and where.
    std::array<std::uint64_t, kRanks / 64> present_{};
    std::array<std::uint8_t, kRanks> slot_;
    bool object_ = false;  // set as the tree's object is made: before a member's type is looked at
};

}  // namespace korvex
