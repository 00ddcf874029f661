/*
 * Checks a receipt JSON document in two passes and cuts it into the inputs of its steps. The first
 * pass, through Checker, refuses unknown top-level members and, in each part, unknown keys, wrong
 * types and numbers too wide for their TLV field, copying the members into the step inputs as it
 * goes. The second pass runs each step command's own prepare on those inputs and maps the keys it
 * refuses back to document paths. Refusals gather as distinct paths, and a refusal in either pass
 * means no steps are returned.
 */
#include "receipt/receipt_document.h"

#include <algorithm>
#include <initializer_list>

#include "commands/document/command_close_doc.h"
#include "commands/document/command_open_doc.h"
#include "commands/item/command_add_item.h"
#include "commands/request_builder.h"
#include "commands/text/command_add_text.h"
#include "tlv/tags.h"
#include "tlv/tlv_dictionary.h"

namespace korvex::receipt {

namespace {

using Keys = std::initializer_list<quint16>;

// Each list names the tags allowed in one part of the document; keyOf turns a tag into its JSON
// key through the device dictionary.
const Keys kOperator = {tag::user_id, tag::user_name, tag::user_inn};
const Keys kBuyer = {tag::client_contact, tag::client_inn, tag::client_name};
const Keys kHeader = {tag::doc_kind, tag::taxcode};
const Keys kItem = {tag::dept_id,    tag::tax_id,        tag::price,          tag::quant,
                    tag::excise,     tag::tax_value,     tag::item_disc_abs,  tag::intcode,
                    tag::name,       tag::payment_method, tag::item_attr,     tag::item_attr_ext,
                    tag::mark_type,  tag::gtin,          tag::mark_serial,    tag::mark_stamp,
                    tag::unit_id,    tag::country,       tag::gtd,            tag::quant_denominator,
                    tag::quant_numerator, tag::mark_status, tag::mark_online_type, tag::timeout};
const Keys kText = {tag::text_type, tag::text};
const Keys kPayments = {tag::cash, tag::credit, tag::postpay, tag::prepay, tag::otherpay, tag::forbid_print};

std::string keyOf(quint16 tag) { return deviceDictionary()->name(tag); }

class Checker {
public:
    std::vector<std::string> refused;

    // Only the first refusal of a path is kept, so a path refused twice appears once, in the order
    // it was first refused.
    void refuse(const std::string& path)
    {
        if (std::find(refused.begin(), refused.end(), path) == refused.end())
            refused.push_back(path);
    }

    // Each member of `object` against `keys`: known, and of its field's type and width. The
    // members are copied into `into`.
    void members(const Json& object, const Keys& keys, const std::string& prefix, Json& into)
    {
        for (const auto& member : object.items()) {
            const std::string& name = member.key();
            const Json& value = member.value();
            const auto known = std::find_if(keys.begin(), keys.end(), [&](quint16 t) { return keyOf(t) == name; });
            if (known == keys.end() || !fits(value, deviceDictionary()->definition(*known).type))
                refuse(prefix + name);
            // A refused member is copied as well; this is harmless because any refusal ends
            // checkReceipt before the steps are used.
            into[name] = value;
        }
    }

    // An object member of the document, its members checked; absent gives false.
    bool object(const Json& document, const char* key, const Keys& keys, bool required, Json& into)
    {
        const auto found = document.find(key);
        if (found == document.end()) {
            // An absent part that is not required returns false and refuses nothing.
            if (required)
                refuse(key);
            return false;
        }
        if (!found->is_object()) {
            refuse(key);
            return false;
        }
        members(*found, keys, std::string(key) + ".", into);
        return true;
    }

    // A list of objects, each element's members checked.
    std::vector<Json> list(const Json& document, const char* key, const Keys& keys, bool required)
    {
        std::vector<Json> elements;
        const auto found = document.find(key);
        if (found == document.end()) {
            if (required)
                refuse(key);
            return elements;
        }
        // An empty required list is refused as the list itself: "items": [] gives "items".
        if (!found->is_array() || (required && found->empty())) {
            refuse(key);
            return elements;
        }
        for (std::size_t i = 0; i < found->size(); ++i) {
            const std::string path = std::string(key) + "[" + std::to_string(i) + "]";
            Json element = Json::object();
            if ((*found)[i].is_object())
                members((*found)[i], keys, path + ".", element);
            else
                refuse(path);
            // A non-object element still adds an empty object, so later elements keep the index
            // their paths name.
            elements.push_back(std::move(element));
        }
        return elements;
    }

private:
    // Texts are strings; numbers whole, not negative and within the field's bytes.
    static bool fits(const Json& value, quint16 type)
    {
        if (type == tlv_type::kBytes)
            return value.is_string();
        if (!value.is_number_unsigned())
            return false;
        // Any type other than kBytes is read as the field's width in bytes, and 8 or more admits
        // any uint64. Example: type 2 admits up to 65535 and refuses 65536; negative and
        // fractional numbers already fail is_number_unsigned.
        return type >= 8 || value.get<std::uint64_t>() < (std::uint64_t(1) << (8 * type));
    }
};

// The keys a step's own request building refuses, read from its error list.
template <typename C>
std::vector<std::string> refusedBy(const Json& input)
{
    // The command gets empty host and serial and task id 1 only so that prepare can build its
    // request; run is not called.
    C command(QString(), 0, QString());
    command.taskId = 1;
    command.input = QByteArray::fromStdString(input.dump());
    if (command.prepare() == korvex3::kOk)
        return {};
    // The refusal's output is read as a JSON array of key names; when it yields none, a single
    // empty key stands for the step as a whole.
    const Json list = Json::parse(command.output.toStdString(), nullptr, false);
    std::vector<std::string> keys;
    if (list.is_array())
        for (const Json& key : list)
            if (key.is_string())
                keys.push_back(key.get<std::string>());
    return keys.empty() ? std::vector<std::string>{""} : keys;
}

// Where an opening's key came from in the document.
std::string openDocPath(const std::string& key)
{
    // Example: user_name gives "operator.user_name" and client_inn gives "buyer.client_inn"; a key
    // in neither list stays as it is, and the empty key becomes "operator".
    for (const auto& [keys, prefix] : {std::pair{kOperator, "operator."}, std::pair{kBuyer, "buyer."}})
        for (quint16 t : keys)
            if (keyOf(t) == key)
                return prefix + key;
    return key.empty() ? "operator" : key;
}

}  // namespace

CheckedReceipt checkReceipt(const Json& document)
{
    if (!document.is_object())
        return {std::nullopt, {"document"}};
    Checker check;
    const std::vector<std::string> parts = {"operator", "doc_kind", "taxcode", "buyer", "items", "texts", "payments"};
    for (const auto& [name, value] : document.items())
        if (std::find(parts.begin(), parts.end(), name) == parts.end())
            check.refuse(name);

    ReceiptSteps steps;
    steps.openDoc = Json::object();
    // doc_kind starts at 1, and members() overwrites it when the document gives one.
    steps.openDoc["doc_kind"] = 1;
    Json header = Json::object();
    // doc_kind and taxcode sit at the top level; gathering them into `header` lets members() check
    // them like any part, with no path prefix.
    for (quint16 t : kHeader)
        if (document.contains(keyOf(t)))
            header[keyOf(t)] = document[keyOf(t)];
    check.members(header, kHeader, "", steps.openDoc);
    check.object(document, "operator", kOperator, true, steps.openDoc);
    check.object(document, "buyer", kBuyer, false, steps.openDoc);
    steps.items = check.list(document, "items", kItem, true);
    steps.texts = check.list(document, "texts", kText, false);
    steps.closeDoc = Json::object();
    check.object(document, "payments", kPayments, true, steps.closeDoc);
    // The second pass runs only on documents that passed the first, so each prepare sees only
    // known members of the right type.
    if (!check.refused.empty())
        return {std::nullopt, check.refused};

    // What each step's request building would refuse: a missing name, a wrong taxpayer number.
    for (const std::string& key : refusedBy<CommandOpenDoc>(steps.openDoc))
        check.refuse(openDocPath(key));
    // Example: an add-item prepare that refuses price for the third item gives "items[2].price",
    // and an empty key gives "items[2]".
    const auto stepsOf = [&](const std::vector<Json>& inputs, const char* list, auto refusedByStep) {
        for (std::size_t i = 0; i < inputs.size(); ++i)
            for (const std::string& key : refusedByStep(inputs[i]))
                check.refuse(std::string(list) + "[" + std::to_string(i) + "]" + (key.empty() ? "" : "." + key));
    };
    stepsOf(steps.items, "items", refusedBy<CommandAddItem>);
    stepsOf(steps.texts, "texts", refusedBy<CommandAddText>);
    for (const std::string& key : refusedBy<CommandCloseDoc>(steps.closeDoc))
        check.refuse(key.empty() ? "payments" : "payments." + key);
    if (!check.refused.empty())
        return {std::nullopt, check.refused};
    return {std::move(steps), {}};
}

CheckedReceipt checkReceiptText(const char* text)
{
    // A null text is parsed as empty text.
    const Json document = korvex::parseInput(QByteArray(text ? text : ""));
    if (document.is_discarded())
        return {std::nullopt, {"document"}};
    return checkReceipt(document);
}

}  // namespace korvex::receipt
