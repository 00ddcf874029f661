// The fiscal drive's document tags onto the device vocabulary, one table row per member.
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

// The last occurrence of each rule's document tag among the items walked, as TLVParser::value
// would give it; absent tags keep a null view.
template <std::size_t N>
struct Found {
    korvex::ItemView items[N];

    void take(const Rule (&rules)[N], const korvex::ItemView& item)
    {
        for (std::size_t row = 0; row < N; ++row) {
            if (rules[row].documentTag == item.tag)
                items[row] = item;
        }
    }
};

// Sets `value` to the member's JSON form; false when there is none (an absent tag, a short sign).
bool convert(const korvex::ItemView& item, const Rule& rule, bool escaped, Json& value)
{
    if (!item.value)
        return false;
    namespace doc = korvex::document;
    const std::string_view bytes(item.value, item.length);
    switch (rule.conversion) {
    case C::Bytes: value = std::string(bytes); break;
    case C::Text: value = doc::textForm(bytes, escaped); break;
    case C::U32: value = static_cast<unsigned int>(korvex::readLittleEndian(item.value, item.length, 4)); break;
    case C::U8: value = static_cast<unsigned char>(korvex::readLittleEndian(item.value, item.length, 1)); break;
    case C::Sign: {
        const auto sign = doc::fiscalSign(bytes);
        if (!sign)
            return false;
        value = static_cast<unsigned int>(*sign);
        break;
    }
    case C::Amount: value = static_cast<unsigned long long>(doc::amount(bytes)); break;
    case C::Quantity: value = static_cast<unsigned long long>(doc::quantity(bytes)); break;
    case C::TaxCode: value = doc::taxId(unsigned(korvex::readLittleEndian(item.value, item.length, 4))); break;
    case C::Base64: value = QByteArray::fromRawData(item.value, item.length).toBase64().toStdString(); break;
    }
    return true;
}

// A table's rows in the key order of a JSON object, each with its key from the device
// dictionary (rows whose tag has no key are left out): an object is then built by appending
// each member at its end, without a search.
template <std::size_t N>
class Members {
public:
    explicit Members(const Rule (&rules)[N]) : rules(rules)
    {
        for (std::size_t row = 0; row < N; ++row) {
            const TLVDictionary::TagDef* def = korvex::deviceDictionary()->find(rules[row].deviceTag);
            if (def && !def->name.empty())
                order[count++] = {row, &def->name};
        }
        std::sort(order.begin(), order.begin() + count,
                  [](const Keyed& a, const Keyed& b) { return *a.key < *b.key; });
    }

    Json object(const Found<N>& found, bool escaped) const
    {
        Json object = Json::object();
        auto& members = object.get_ref<Json::object_t&>();
        for (std::size_t i = 0; i < count; ++i) {
            Json value;
            if (convert(found.items[order[i].row], rules[order[i].row], escaped, value))
                members.emplace_hint(members.end(), *order[i].key, std::move(value));
        }
        return object;
    }

private:
    struct Keyed {
        std::size_t row;
        const std::string* key;  // owned by the dictionary, which lives as long as the process
    };
    const Rule (&rules)[N];
    std::array<Keyed, N> order{};
    std::size_t count = 0;
};

// Built on first use, after the dictionary; read-only afterwards.
const Members<std::size(kDocumentRules)>& documentMembers()
{
    static const Members<std::size(kDocumentRules)> members(kDocumentRules);
    return members;
}

const Members<std::size(kPositionRules)>& positionMembers()
{
    static const Members<std::size(kPositionRules)> members(kPositionRules);
    return members;
}

Json position(const korvex::ItemView& block, bool escaped)
{
    Found<std::size(kPositionRules)> found;
    korvex::ItemWalk walk(block.value, block.length);
    for (korvex::ItemView item; walk.next(item);)
        found.take(kPositionRules, item);
    return positionMembers().object(found, escaped);
}

void setMember(Json& object, quint16 deviceTag, Json value)
{
    const TLVDictionary::TagDef* def = korvex::deviceDictionary()->find(deviceTag);
    if (def && !def->name.empty())
        object[def->name] = std::move(value);
}

}  // namespace

void CommandImport::composeDocument()
{
    // The items are read where they lie in the buffer, in one pass over the document and one
    // over each position.
    const char* bytes = documentBuffer.constData();
    const std::size_t size = std::size_t(documentBuffer.size());
    const auto type = static_cast<unsigned short>(korvex::readLittleEndian(bytes, size, 2));
    const std::size_t length = size > 2 ? korvex::readLittleEndian(bytes + 2, size - 2, 2) : 0;
    const std::size_t header = std::min(std::size_t(kHeaderSize), size);

    Found<std::size(kDocumentRules)> found;
    std::vector<korvex::ItemView> positions;
    korvex::ItemWalk walk(bytes + header, std::min(length, size - header));
    for (korvex::ItemView item; walk.next(item);) {
        if (item.tag == kTagPosition)
            positions.push_back(item);
        else
            found.take(kDocumentRules, item);
    }

    Json document = documentMembers().object(found, escapedText);
    setMember(document, tag::fd_doc_type, type);
    Json list;  // stays null for a document without positions
    if (!positions.empty()) {
        list = Json::array();
        list.get_ref<Json::array_t&>().reserve(positions.size());
    }
    for (auto block = positions.rbegin(); block != positions.rend(); ++block)  // last position first
        list.push_back(position(*block, escapedText));
    setMember(document, tag::list, std::move(list));

    Json result = korvex::envelopeObject(0, 0);
    result["data"] = std::move(document);
    output = QByteArray::fromStdString(korvex::compact(result));
    KORVEX_LOG("{}", result.dump(1, ' ', false, Json::error_handler_t::replace));
}
