// The fiscal drive's document tags onto the device vocabulary, one table row per member.
#include "base/log.h"
#include "import/command_import.h"
#include "import/document_values.h"
#include "link/envelope.h"
#include "tlv/byte_order.h"
#include "tlv/tags.h"
#include "tlv/tlv_parser.h"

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

void convert(const TLVParser& items, const Rule& rule, bool escaped, Json& object)
{
    if (items.count(rule.documentTag) == 0)
        return;
    namespace doc = korvex::document;
    const QByteArray value = items.value(rule.documentTag);
    const quint16 key = rule.deviceTag;
    switch (rule.conversion) {
    case C::Bytes: items.toJsonValue(object, key, value.toStdString()); break;
    case C::Text: items.toJsonValue(object, key, doc::textForm(value, escaped)); break;
    case C::U32: items.toJsonValue(object, key, items.get<unsigned int>(rule.documentTag, 0)); break;
    case C::U8: items.toJsonValue(object, key, items.get<unsigned char>(rule.documentTag, 0)); break;
    case C::Sign:
        if (const auto sign = doc::fiscalSign(value))
            items.toJsonValue(object, key, static_cast<unsigned int>(*sign));
        break;
    case C::Amount: items.toJsonValue(object, key, static_cast<unsigned long long>(doc::amount(value))); break;
    case C::Quantity: items.toJsonValue(object, key, static_cast<unsigned long long>(doc::quantity(value))); break;
    case C::TaxCode: items.toJsonValue(object, key, doc::taxId(items.get<unsigned int>(rule.documentTag, 0))); break;
    case C::Base64: items.toJsonValue(object, key, value.toBase64().toStdString()); break;
    }
}

template <std::size_t N>
Json convertAll(const TLVParser& items, const Rule (&rules)[N], bool escaped)
{
    Json object = Json::object();
    for (const Rule& rule : rules)
        convert(items, rule, escaped, object);
    return object;
}

}  // namespace

void CommandImport::composeDocument()
{
    const TLVDictionary* dictionary = korvex::deviceDictionary();
    const auto type = static_cast<unsigned short>(korvex::readLittleEndian(documentBuffer, 2));
    const auto length = int(korvex::readLittleEndian(documentBuffer.mid(2, 2), 2));
    TLVParser items(dictionary);
    items.parse(documentBuffer.mid(kHeaderSize, length));

    Json document = convertAll(items, kDocumentRules, escapedText);
    items.toJsonValue(document, tag::fd_doc_type, type);
    Json positions;  // stays null for a document without positions
    TLVParser position(dictionary);
    for (const QByteArray& block : items.values(kTagPosition)) {
        position.parse(block);
        positions.push_back(convertAll(position, kPositionRules, escapedText));
    }
    document[dictionary->name(tag::list)] = positions;

    const Json result = korvex::envelopeObject(0, 0, &document);
    output = QByteArray::fromStdString(korvex::compact(result));
    KORVEX_LOG("{}", result.dump(1, ' ', false, Json::error_handler_t::replace));
}
