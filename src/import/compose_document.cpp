// The fiscal drive's document tags onto the device vocabulary, one table row per member.
// The envelope is written as text in one pass. A Json tree is built instead while the log is on
// (its record prints the tree), or for a document with a text that the writer would write unlike
// the tree's dump.
#include <algorithm>
#include <array>
#include <iterator>
#include <string_view>
#include <vector>

#include "base/log.h"
#include "import/command_import.h"
#include "import/document_values.h"
#include "link/envelope.h"
#include "tlv/byte_order.h"
#include "tlv/json_writer.h"
#include "tlv/tags.h"
#include "tlv/tlv_dictionary.h"
#include "tlv/tlv_items.h"

namespace tag = korvex::tag;

namespace {

enum class Conversion { Bytes, Text, U32, U8, Sign, Amount, Quantity, TaxCode, Base64 };

struct Rule {
    quint16 documentTag;
    quint16 deviceTag;
    Conversion conversion;
};

using C = Conversion;

constexpr Rule kDocumentRules[] = {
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

constexpr Rule kPositionRules[] = {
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

constexpr quint16 kTagPosition = 1059;

// The document's members that come from no row of its table.
enum DocumentOwn : std::size_t { kDocumentType, kPositionList };
constexpr std::array<quint16, 2> kDocumentOwnTags = {tag::fd_doc_type, tag::list};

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

constexpr RowIndex<std::size(kDocumentRules)> kDocumentRows(kDocumentRules);
constexpr RowIndex<std::size(kPositionRules)> kPositionRows(kPositionRules);

// The last occurrence of each rule's document tag among the items walked, as TLVParser::value
// would give it; absent tags keep a null view.
template <std::size_t N>
struct Found {
    korvex::ItemView items[N];

    void take(const RowIndex<N>& rows, const korvex::ItemView& item)
    {
        if (const int row = rows.row(item.tag); row != RowIndex<N>::kNone)
            items[row] = item;
    }
};

using DocumentFound = Found<std::size(kDocumentRules)>;
using PositionFound = Found<std::size(kPositionRules)>;

// A member's value as its rule converts it. A text is a view of the item's bytes or of a
// buffer of the Conversions, valid until its next conversion.
struct Value {
    enum class Kind { Absent, Bytes, Text, Unsigned, Signed };
    Kind kind = Kind::Absent;
    std::string_view text;  // Bytes: as the item holds them, maybe not UTF-8; Text: UTF-8
    std::uint64_t number = 0;
    int signedNumber = 0;
};

// The conversions of one document, with buffers that its texts reuse.
class Conversions {
public:
    // logTexts: texts through textForm, whose escaped form writes a log record.
    Conversions(bool escaped, bool logTexts) : escaped(escaped), logTexts(logTexts) {}

    Value operator()(const korvex::ItemView& item, const Rule& rule)
    {
        using K = Value::Kind;
        if (!item.value)
            return {};
        namespace doc = korvex::document;
        const std::string_view bytes(item.value, item.length);
        switch (rule.conversion) {
        case C::Bytes: return {K::Bytes, bytes};
        case C::Text:
            if (logTexts)
                text = doc::textForm(bytes, escaped);
            else
                doc::textFormInto(text, bytes, escaped);
            return {K::Text, text};
        case C::U32: return {K::Unsigned, {}, korvex::readLittleEndian(item.value, item.length, 4)};
        case C::U8: return {K::Unsigned, {}, korvex::readLittleEndian(item.value, item.length, 1)};
        case C::Sign: {
            const auto sign = doc::fiscalSign(bytes);
            return sign ? Value{K::Unsigned, {}, *sign} : Value{};
        }
        case C::Amount: return {K::Unsigned, {}, doc::amount(bytes)};
        case C::Quantity: return {K::Unsigned, {}, doc::quantity(bytes)};
        case C::TaxCode:
            return {K::Signed, {}, 0, doc::taxId(unsigned(korvex::readLittleEndian(item.value, item.length, 4)))};
        case C::Base64:
            base64 = QByteArray::fromRawData(item.value, item.length).toBase64();
            return {K::Text, std::string_view(base64.constData(), std::size_t(base64.size()))};
        }
        return {};
    }

private:
    bool escaped;
    bool logTexts;
    std::string text;
    QByteArray base64;
};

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
            const TLVDictionary::TagDef* def = korvex::deviceDictionary()->find(deviceTag);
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

// Built on first use, after the dictionary; read-only afterwards.
const Members<std::size(kDocumentRules), kDocumentOwnTags.size()>& documentMembers()
{
    static const Members<std::size(kDocumentRules), kDocumentOwnTags.size()> members(kDocumentRules, kDocumentOwnTags);
    return members;
}

const Members<std::size(kPositionRules)>& positionMembers()
{
    static const Members<std::size(kPositionRules)> members(kPositionRules);
    return members;
}

// The items of the document, read where they lie in the buffer: one pass over the document.
struct DocumentItems {
    unsigned short type = 0;
    DocumentFound found;
    std::vector<korvex::ItemView> positions;  // in document order
};

DocumentItems documentItems(const QByteArray& buffer)
{
    const char* bytes = buffer.constData();
    const std::size_t size = std::size_t(buffer.size());
    const std::size_t length = size > 2 ? korvex::readLittleEndian(bytes + 2, size - 2, 2) : 0;
    const std::size_t header = std::min(std::size_t(CommandImport::kHeaderSize), size);

    DocumentItems document;
    document.type = static_cast<unsigned short>(korvex::readLittleEndian(bytes, size, 2));
    korvex::ItemWalk walk(bytes + header, std::min(length, size - header));
    for (korvex::ItemView item; walk.next(item);) {
        if (item.tag == kTagPosition)
            document.positions.push_back(item);
        else
            document.found.take(kDocumentRows, item);
    }
    return document;
}

PositionFound positionItems(const korvex::ItemView& block)
{
    PositionFound found;
    korvex::ItemWalk walk(block.value, block.length);
    for (korvex::ItemView item; walk.next(item);)
        found.take(kPositionRows, item);
    return found;
}

// The tree, as the log record wants it.

Json json(const Value& value)
{
    switch (value.kind) {
    case Value::Kind::Unsigned: return value.number;
    case Value::Kind::Signed: return value.signedNumber;
    default: return std::string(value.text);
    }
}

class TreeBuilder {
public:
    explicit TreeBuilder(bool escaped) : convert(escaped, true) {}

    Json document(const DocumentItems& items)
    {
        Json object = Json::object();
        auto& members = object.get_ref<Json::object_t&>();
        // The rows' texts first, then the positions': the escaped ones are logged in that order.
        documentMembers().each(items.found, [&](const auto&... member) { return add(members, member...); });
        const auto skipRow = [](const auto&...) { return true; };
        documentMembers().each(items.found, skipRow, [&](std::size_t own, const std::string& key) {
            members.emplace(key, own == kDocumentType ? Json(items.type) : positionList(items));
            return true;
        });
        return object;
    }

private:
    bool add(Json::object_t& members, const Rule& rule, const korvex::ItemView& item, const std::string& key)
    {
        const Value value = convert(item, rule);
        if (value.kind != Value::Kind::Absent)
            members.emplace_hint(members.end(), key, json(value));
        return true;
    }

    Json positionList(const DocumentItems& items)
    {
        if (items.positions.empty())
            return nullptr;
        Json list = Json::array();
        list.get_ref<Json::array_t&>().reserve(items.positions.size());
        for (auto block = items.positions.rbegin(); block != items.positions.rend(); ++block) {  // last first
            Json object = Json::object();
            auto& members = object.get_ref<Json::object_t&>();
            positionMembers().each(positionItems(*block), [&](const auto&... member) { return add(members, member...); });
            list.push_back(std::move(object));
        }
        return list;
    }

    Conversions convert;
};

// The text, written in one pass.

// The UTF-8 text of a sales receipt takes about twice the document's bytes, and the envelope
// around it a few more; the stream grows for more.
constexpr int kTextPerDocumentByte = 2;
constexpr int kEnvelopeSize = 64;

class TextWriter {
public:
    TextWriter(QByteArray& out, int capacity, bool escaped)
        : stream(out, capacity), writer(stream), convert(escaped, false)
    {
    }

    // `out` as the envelope around the document; false, with `out` unfinished, for a document
    // with a text that the writer would write unlike compact().
    bool envelope(const DocumentItems& items, QByteArray& out)
    {
        stream.append(korvex::kEnvelopeDataStart);
        writer.StartObject();
        const auto row = [this](const auto&... member) { return write(member...); };
        const bool written = documentMembers().each(items.found, row, [&](std::size_t own, const std::string& name) {
            key(name);
            return own == kDocumentType ? writer.Uint(items.type) : positionList(items);
        });
        if (!written)
            return false;
        writer.EndObject();
        stream.finish();
        korvex::appendEnvelopeEnd(out, 0, 0);
        return true;
    }

private:
    bool write(const Rule& rule, const korvex::ItemView& item, const std::string& name)
    {
        const Value value = convert(item, rule);
        switch (value.kind) {
        case Value::Kind::Absent: return true;
        case Value::Kind::Unsigned: return key(name) && writer.Uint64(value.number);
        case Value::Kind::Signed: return key(name) && writer.Int(value.signedNumber);
        case Value::Kind::Bytes:
        case Value::Kind::Text: break;
        }
        return key(name) && writer.CompactString(value.text, value.kind == Value::Kind::Text);
    }

    bool key(const std::string& name) { return writer.PlainString(name); }

    bool positionList(const DocumentItems& items)
    {
        if (items.positions.empty())
            return writer.Null();
        writer.StartArray();
        for (auto block = items.positions.rbegin(); block != items.positions.rend(); ++block) {  // last first
            writer.StartObject();
            if (!positionMembers().each(positionItems(*block), [this](const auto&... member) { return write(member...); }))
                return false;
            writer.EndObject();
        }
        return writer.EndArray();
    }

    korvex::JsonTextStream stream;
    korvex::JsonTextWriter writer;
    Conversions convert;
};

}  // namespace

void CommandImport::composeDocument()
{
    const DocumentItems items = documentItems(documentBuffer);
    if (!KORVEX_LOG_ENABLED()) {
        TextWriter text(output, documentBuffer.size() * kTextPerDocumentByte + kEnvelopeSize, escapedText);
        if (text.envelope(items, output))
            return;
    }
    Json result = korvex::envelopeObject(0, 0);
    result["data"] = TreeBuilder(escapedText).document(items);
    output = QByteArray::fromStdString(korvex::compact(result));
    KORVEX_LOG("{}", result.dump(1, ' ', false, Json::error_handler_t::replace));
}
