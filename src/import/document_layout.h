#pragma once
// Where the members of an imported document come from: the fiscal drive's document tags onto the
// device vocabulary, one table row per member, and the members in the key order of a JSON object.

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

#include <QByteArray>
#include <QtGlobal>

#include "tlv/tags.h"
#include "tlv/tlv_dictionary.h"
#include "tlv/tlv_items.h"

namespace korvex::document {

enum class Conversion { Bytes, Text, U32, U8, Sign, Amount, Quantity, TaxCode, Base64 };

struct Rule {
    quint16 documentTag;
    quint16 deviceTag;
    Conversion conversion;
};

using C = Conversion;

inline constexpr Rule kDocumentRules[] = {
    {1041, tag::fd_serial, C::Bytes},
    {1048, tag::company_name, C::Text},
    {1018, tag::company_inn, C::Bytes},
    {1012, tag::fd_date, C::U32},
    {1077, tag::fd_sign, C::Sign},
    {1038, tag::shift_id, C::U32},
    {1054, tag::doc_kind, C::U8},
    {1020, tag::check_total, C::Amount},
    {1021, tag::user_name, C::Text},
    {1031, tag::cash, C::Amount},
    {1081, tag::credit, C::Amount},
    {1215, tag::prepay, C::Amount},
    {1216, tag::postpay, C::Amount},
    {1217, tag::otherpay, C::Amount},
    {1055, tag::taxcode, C::U8},
    {1228, tag::client_inn, C::Bytes},
    {1227, tag::client_name, C::Text},
};

inline constexpr Rule kPositionRules[] = {
    {1030, tag::name, C::Text},
    {1079, tag::price, C::Amount},
    {1023, tag::quant, C::Quantity},
    {1199, tag::tax_id, C::TaxCode},
    {1200, tag::tax_value, C::Amount},
    {1214, tag::payment_method, C::U8},
    {1212, tag::item_attr, C::U8},
    {1162, tag::mark_stamp, C::Base64},
    {1197, tag::unit, C::Text},
};

inline constexpr quint16 kTagPosition = 1059;

// The document's members that come from no row of its table.
enum DocumentOwn : std::size_t { kDocumentType, kPositionList };
inline constexpr std::array<quint16, 2> kDocumentOwnTags = {tag::fd_doc_type, tag::list};

// The row of each document tag of a table, found per item by one lookup instead of a pass over
// the rows. A table's document tags are distinct and lie within kSpan of each other.
template <std::size_t N>
class RowIndex {
public:
    static constexpr std::size_t kSpan = 256;

    constexpr explicit RowIndex(const Rule (&rules)[N]) : first(rules[0].documentTag)
    {
        for (const Rule& rule : rules)
            first = std::min(first, rule.documentTag);
        for (auto& row : rows)
            row = kNone;
        for (std::size_t row = 0; row < N; ++row)
            rows[rules[row].documentTag - first] = static_cast<signed char>(row);
    }

    // The row of `documentTag`, or kNone.
    constexpr int row(quint16 documentTag) const
    {
        const unsigned offset = unsigned(documentTag) - first;
        return offset < kSpan ? rows[offset] : kNone;
    }

    static constexpr int kNone = -1;

private:
    quint16 first;
    std::array<signed char, kSpan> rows{};
};

inline constexpr RowIndex<std::size(kDocumentRules)> kDocumentRows(kDocumentRules);
inline constexpr RowIndex<std::size(kPositionRules)> kPositionRows(kPositionRules);

// The last occurrence of each rule's document tag among the items walked, as TLVParser::value
// would give it; absent tags keep a null view.
template <std::size_t N>
struct Found {
    ItemView items[N];

    void take(const RowIndex<N>& rows, const ItemView& item)
    {
        if (const int row = rows.row(item.tag); row != RowIndex<N>::kNone)
            items[row] = item;
    }
};

using DocumentFound = Found<std::size(kDocumentRules)>;
using PositionFound = Found<std::size(kPositionRules)>;

// A table's rows and the caller's own members in the key order of a JSON object, each with its
// key from the device dictionary (members whose tag has no key are left out): an object is
// then built or written member after member, without a search.
template <std::size_t N, std::size_t Own = 0>
class Members {
public:
    explicit Members(const Rule (&rules)[N], const std::array<quint16, Own>& ownTags = {}) : rules(rules)
    {
        for (std::size_t index = 0; index < N + Own; ++index) {
            const quint16 deviceTag = index < N ? rules[index].deviceTag : ownTags[index - N];
            const TLVDictionary::TagDef* def = deviceDictionary()->find(deviceTag);
            if (def && !def->name.empty())
                order[count++] = {index, &def->name};
        }
        std::sort(order.begin(), order.begin() + count, [](const Slot& a, const Slot& b) { return *a.key < *b.key; });
    }

    // Calls row(rule, item, key) for each row, own(own member, key) for each own member, in key
    // order while they return true; false when one returned false.
    template <typename Row, typename OwnMember>
    bool each(const Found<N>& found, Row&& row, OwnMember&& own) const
    {
        for (std::size_t i = 0; i < count; ++i) {
            const Slot& slot = order[i];
            const bool more = slot.index < N ? row(rules[slot.index], found.items[slot.index], *slot.key)
                                             : own(slot.index - N, *slot.key);
            if (!more)
                return false;
        }
        return true;
    }

    template <typename Row>
    bool each(const Found<N>& found, Row&& row) const
    {
        return each(found, row, [](std::size_t, const std::string&) { return true; });
    }

private:
    struct Slot {
        std::size_t index;      // a row, or N + an own member
        const std::string* key;  // owned by the dictionary, which lives as long as the process
    };
    const Rule (&rules)[N];
    std::array<Slot, N + Own> order{};
    std::size_t count = 0;
};

// The items of the document, read where they lie in the buffer: one pass over the document.
struct DocumentItems {
    unsigned short type = 0;
    DocumentFound found;
    std::vector<ItemView> positions;  // in document order
};

DocumentItems documentItems(const QByteArray& buffer);
PositionFound positionItems(const ItemView& block);

using DocumentMembers = Members<std::size(kDocumentRules), kDocumentOwnTags.size()>;
using PositionMembers = Members<std::size(kPositionRules)>;
// Built on first use, after the dictionary; read-only afterwards.
const DocumentMembers& documentMembers();
const PositionMembers& positionMembers();

}  // namespace korvex::document
