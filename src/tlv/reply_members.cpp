/*
 * Builds a reply's JSON object directly as text. The constructor records a view of each item in
 * the payload. add() and addText() store converted members under the rank of their dictionary
 * name, and write() emits them in rank order, which is the byte order of the names. The views
 * point into the payload, so the payload must outlive the object, and write() shows only what was
 * added before it.
 */
#include "tlv/reply_members.h"

#include <algorithm>

#include "tlv/codecs.h"
#include "tlv/json_writer.h"
#include "tlv/tlv_dictionary.h"

namespace korvex {

namespace {

// A reply of a few dozen items: its views and members without a reallocation.
constexpr std::size_t kReserve = 32;

// The device dictionary's keys in the tree's order (by byte), and each tag's place in it: the
// members are then put in order by their tags, without comparing texts per reply.
struct KeyOrder {
    // A tag's rank among the named tags. Tags with no name keep 0 but are never looked up, since
    // add() and addText() skip them.
    std::array<std::uint8_t, 256> rankOfTag{};
    // Points at the dictionary's own strings, which stay valid because the factory's dictionaries
    // are never freed.
    std::array<const std::string*, 256> keyOfRank{};
};

const KeyOrder& keyOrder()
{
    static const KeyOrder order = [] {
        const TLVDictionary* dictionary = deviceDictionary();
        std::vector<quint16> tags;
        for (quint16 tag = 0; tag < 256; ++tag)
            if (const TLVDictionary::TagDef* def = dictionary->find(tag); def && !def->name.empty())
                tags.push_back(tag);
        // std::string compares bytes, so "Zeta" (Z is 0x5A) ranks before "amount" (a is 0x61).
        std::sort(tags.begin(), tags.end(),
                  [dictionary](quint16 a, quint16 b) { return dictionary->find(a)->name < dictionary->find(b)->name; });
        KeyOrder made;
        for (std::size_t rank = 0; rank < tags.size(); ++rank) {
            made.rankOfTag[tags[rank]] = std::uint8_t(rank);
            made.keyOfRank[rank] = &dictionary->find(tags[rank])->name;
        }
        return made;
    }();
    return order;
}

}  // namespace

ReplyMembers::ReplyMembers(const QByteArray& payload)
{
    items_.reserve(kReserve);
    values_.reserve(kReserve);
    ItemWalk walk(payload.constData(), std::size_t(payload.size()));
    for (ItemView item; walk.next(item);)
        items_.push_back(item);
}

const ItemView* ReplyMembers::last(quint16 tag) const
{
    // Searching from the back makes the last of repeated items win: when tag 7 appears twice, the
    // second one is used.
    for (auto item = items_.rbegin(); item != items_.rend(); ++item)
        if (item->tag == tag)
            return &*item;
    return nullptr;
}

void ReplyMembers::add(ReplyFields fields)
{
    const TLVDictionary* dictionary = deviceDictionary();
    for (const ReplyField& field : fields) {
        const TLVDictionary::TagDef* def = dictionary->find(field.tag);
        const ItemView* item = last(field.tag);
        if (!def || def->name.empty() || !item || field.tag >= kRanks)
            continue;
        // This is set before the kind check, so a listed tag whose item converts to nothing still
        // yields {} rather than null.
        object_ = true;
        ItemMember value =
            itemMember(def->type, item->value, item->length, field.text == Encoding::Cp1251 ? cp1251() : nullptr);
        if (value.kind != ItemMember::Kind::None)
            set(field.tag, std::move(value));
    }
}

void ReplyMembers::addText(quint16 tag, std::string text)
{
    const TLVDictionary::TagDef* def = deviceDictionary()->find(tag);
    if (!def || def->name.empty() || tag >= kRanks)
        return;
    object_ = true;
    ItemMember value;
    value.kind = ItemMember::Kind::Text;
    value.text = std::move(text);
    set(tag, std::move(value));
}

std::uint64_t ReplyMembers::number(quint16 tag, int width) const
{
    const ItemView* item = last(tag);
    return item ? readLittleEndian(item->value, item->length, std::size_t(width)) : 0;
}

void ReplyMembers::set(quint16 tag, ItemMember value)
{
    // Rank 70, for example, lives in word 1 at bit 6.
    const unsigned rank = keyOrder().rankOfTag[tag];
    std::uint64_t& word = present_[rank / 64];
    const std::uint64_t bit = std::uint64_t(1) << (rank % 64);
    // A key that is set again overwrites its stored value in place, so values_ holds at most one
    // entry per key.
    if (word & bit) {
        values_[slot_[rank]] = std::move(value);
        return;
    }
    word |= bit;
    // There are at most 256 ranks, so the index fits in a byte, and slot_ entries are read only
    // where the present bit is set.
    slot_[rank] = std::uint8_t(values_.size());
    values_.push_back(std::move(value));
}

bool ReplyMembers::write(JsonTextWriter& writer) const
{
    if (!object_)
        return writer.Null();
    const KeyOrder& order = keyOrder();
    writer.StartObject();
    for (std::size_t word = 0; word < present_.size(); ++word) {
        // bits &= bits - 1 clears the lowest set bit and ctzll finds its index, so ranks come out
        // in ascending order: bits 0b1010 gives rank 1, then rank 3.
        for (std::uint64_t bits = present_[word]; bits != 0; bits &= bits - 1) {
            const std::size_t rank = word * 64 + std::size_t(__builtin_ctzll(bits));
            const ItemMember& value = values_[slot_[rank]];
            // Dictionary keys hold nothing that JSON escapes.
            writer.PlainString(*order.keyOfRank[rank]);
            const bool written = value.kind == ItemMember::Kind::Number ? writer.Uint64(value.number)
                                                                         : writer.CompactString(value.text);
            if (!written)
                return false;
        }
    }
    return writer.EndObject();
}

}  // namespace korvex
