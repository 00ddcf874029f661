// The envelope of an imported document, written as text in one pass. A Json tree is built
// instead while the log is on (its record prints the tree), or for a document with a text that
// the writer would write unlike the tree's dump.
#include "base/log.h"
#include "import/command_import.h"
#include "import/document_layout.h"
#include "import/member_value.h"
#include "link/envelope.h"
#include "tlv/json_writer.h"

namespace {

using namespace korvex::document;
using korvex::ItemView;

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
    bool add(Json::object_t& members, const Rule& rule, const ItemView& item, const std::string& key)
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

// The UTF-8 text of a sales receipt takes a little more than twice the document's bytes, and
// the envelope around it a few more: room for three, as each growth copies all written so far.
constexpr int kTextPerDocumentByte = 3;
constexpr int kEnvelopeSize = 64;

class TextWriter {
public:
    TextWriter(QByteArray& out, int capacity, bool escaped)
        : out(out), stream(out, capacity), writer(stream), convert(escaped, false)
    {
    }

    // `out` as the envelope around the document; false, with `out` unfinished, for a document
    // with a text that the writer would write unlike compact().
    bool envelope(const DocumentItems& items)
    {
        const auto document = [&](korvex::JsonTextWriter&) {
            writer.StartObject();
            const auto row = [this](const auto&... member) { return write(member...); };
            return documentMembers().each(items.found, row,
                                          [&](std::size_t own, const std::string& name) {
                                              key(name);
                                              return own == kDocumentType ? writer.Uint(items.type)
                                                                          : positionList(items, positionMembers());
                                          }) &&
                   writer.EndObject();
        };
        if (!korvex::writeEnvelope(writer, 0, 0, document))
            return false;
        stream.finish();
        return true;
    }

private:
    bool write(const Rule& rule, const ItemView& item, const std::string& name)
    {
        const Value value = convert(item, rule);
        switch (value.kind) {
        case Value::Kind::Absent: return true;
        case Value::Kind::Unsigned: return key(name) && writer.Uint64(value.number);
        case Value::Kind::Signed: return key(name) && writer.Int(value.signedNumber);
        case Value::Kind::Bytes:
        case Value::Kind::Text: break;
        }
        if (value.plain)
            return key(name) && writer.PlainString(value.text);
        return key(name) && writer.CompactString(value.text, value.kind == Value::Kind::Text);
    }

    bool key(const std::string& name) { return writer.PlainString(name); }

    // Every call below is inlined into the loop over the positions, where a sales receipt spends
    // its time: the writer's calls there are more than the compiler inlines of its own accord.
    // The members' table comes from outside, so that its one-time construction stays out.
    [[gnu::flatten]] bool positionList(const DocumentItems& items, const PositionMembers& members)
    {
        if (items.positions.empty())
            return writer.Null();
        writer.StartArray();
        for (auto block = items.positions.rbegin(); block != items.positions.rend(); ++block) {  // last first
            writer.StartObject();
            if (!members.each(positionItems(*block), [this](const auto&... member) { return write(member...); }))
                return false;
            writer.EndObject();
        }
        return writer.EndArray();
    }

    QByteArray& out;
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
        if (text.envelope(items))
            return;
    }
    Json result = korvex::envelopeObject(0, 0);
    result["data"] = TreeBuilder(escapedText).document(items);
    output = QByteArray::fromStdString(korvex::compact(result));
    KORVEX_LOG("{}", result.dump(1, ' ', false, Json::error_handler_t::replace));
}
