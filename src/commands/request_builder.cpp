#include "commands/request_builder.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <QTextCodec>

#include "base/log.h"
#include "link/packet.h"
#include "tlv/codecs.h"
#include "tlv/inn.h"
#include "tlv/item_writers.h"
#include "tlv/tags.h"
#include "tlv/tlv_dictionary.h"

namespace tag = korvex::tag;

namespace korvex {

namespace {

// A request of an item with every field is a few hundred bytes; one allocation holds it.
constexpr int kPayloadReserve = 512;

// Bracket depth outside strings. Exact for well-formed JSON; for anything else the parser
// refuses the text anyway, so a miscount there changes nothing.
bool nestedDeeperThan(const char* begin, const char* end, int limit)
{
    // A text with no more brackets than the limit cannot nest deeper: most inputs end here.
    if (std::count(begin, end, '[') + std::count(begin, end, '{') <= limit)
        return false;
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char* at = begin; at != end; ++at) {
        const char c = *at;
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit)
                return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

// The frames of requests without payload, by code and serial, kept per thread so that no
// lock is needed. The few registers a thread talks to fit; past the cap the oldest goes.
class ConstantFrames {
public:
    QByteArray frame(quint16 code, const QString& serial)
    {
        for (const Entry& entry : entries_)
            if (entry.code == code && entry.serial == serial)
                return entry.frame;
        if (entries_.size() >= kCapacity)
            entries_.erase(entries_.begin());
        entries_.push_back(Entry{code, serial, Packet::make(code, serial, QByteArray())});
        return entries_.back().frame;
    }

private:
    static constexpr std::size_t kCapacity = 64;
    struct Entry {
        quint16 code;
        QString serial;
        QByteArray frame;
    };
    std::vector<Entry> entries_;
};

}  // namespace

Json parseInput(const QByteArray& text)
{
    const char* begin = text.constData();
    const char* end = begin + text.size();
    // The parser stops at a zero byte and would take what follows it for the end of the text.
    // Deep values parse fine but overflow the stack when later copied or dumped.
    if (std::memchr(begin, 0, std::size_t(text.size())) || nestedDeeperThan(begin, end, kMaxInputDepth))
        return Json(Json::value_t::discarded);
    return Json::parse(begin, end, nullptr, false);
}

RequestBuilder::RequestBuilder(Command& command, const char* beginText, Options options)
    : command_(command),
      parse_(options.parse),
      dictionary_(deviceDictionary()),
      parser_(dictionary_),
      cp1251_(korvex::cp1251())
{
    command_.Command::prepare();
    if (beginText)
        KORVEX_LOG("{}", beginText);
    if (options.parse) {
        members_ = InputMembers(command_.input);
        if (options.logRawInput)
            KORVEX_LOG("{}", std::string(command_.input.constData()));
        if (options.logParsedInput && !isNull())
            KORVEX_LOG("{}", compact(input()));
    }
    payload_.reserve(kPayloadReserve);
    if (options.taskItem && command_.taskId != 0)
        writeNumber64(tag::task_id, command_.taskId);
}

const Json& RequestBuilder::input() const
{
    if (!tree_)
        tree_ = parse_ ? members_.takeTree() : Json::object();
    return *tree_;
}

const InputValue* RequestBuilder::memberOf(quint16 tag) const
{
    const items::TagDef* def = items::namedTag(dictionary_, tag);
    return def ? members_.find(def->name) : nullptr;
}

bool RequestBuilder::member(quint16 tag, Encoding encoding)
{
    const items::TagDef* def = items::namedTag(dictionary_, tag);
    items::ByteArrayItems into(payload_);
    return def && items::writeValue(into, tag, *def, members_.find(def->name), codec(encoding));
}

bool RequestBuilder::member(const Json& object, quint16 tag, QDataStream& into, Encoding encoding)
{
    return parser_.toStream(object, tag, into, codec(encoding));
}

std::string RequestBuilder::text(quint16 tag) const
{
    const InputValue* value = memberOf(tag);
    std::string_view text;
    return value && textOf(*value, text) ? std::string(text) : std::string();
}

std::string RequestBuilder::encoded(quint16 tag, Encoding encoding) const
{
    return encodedText(text(tag), codec(encoding));
}

// Wraps to the width of int (modular conversion of the low bits), as JsonParser::get<int>.
int RequestBuilder::number(quint16 tag) const { return static_cast<int>(number64(tag)); }

unsigned long long RequestBuilder::number64(quint16 tag) const
{
    const InputValue* value = memberOf(tag);
    std::uint64_t bits = 0;
    return value && integerBits(*value, bits) ? bits : 0;
}

bool RequestBuilder::writeText(quint16 tag, const std::string& text, Encoding encoding)
{
    return items::writeTextItem(items::ByteArrayItems(payload_), dictionary_, text, tag, codec(encoding));
}

bool RequestBuilder::writeBytes(quint16 tag, const QByteArray& bytes)
{
    return items::writeBytesItem(items::ByteArrayItems(payload_), dictionary_, bytes, tag);
}

bool RequestBuilder::writeNumber(quint16 tag, int value)
{
    return writeNumber64(tag, static_cast<unsigned long long>(value));
}

bool RequestBuilder::writeNumber64(quint16 tag, unsigned long long value)
{
    return items::writeNumberItem(items::ByteArrayItems(payload_), dictionary_, value, tag);
}

bool RequestBuilder::base64(quint16 tag)
{
    return writeBytes(tag, QByteArray::fromBase64(QByteArray::fromStdString(text(tag))));
}

void RequestBuilder::reject(quint16 tag) { reject(Json(dictionary_->name(tag))); }

void RequestBuilder::reject(const Json& entry) { errors_.push_back(entry); }

bool RequestBuilder::require(bool given, quint16 tag)
{
    if (!given)
        reject(tag);
    return given;
}

void RequestBuilder::checkInn(quint16 tag)
{
    // A zero byte would hide the rest of the text from the check but not from the item.
    const std::string inn = text(tag);
    if (inn.find('\0') != std::string::npos || !validateRuInn(inn.c_str(), true))
        reject(tag);
}

QDataStream& RequestBuilder::stream()
{
    if (!stream_) {
        stream_ = std::make_unique<QDataStream>(&payload_, QIODevice::WriteOnly);
        stream_->setByteOrder(QDataStream::LittleEndian);
    }
    // The builder's own writes append to the payload behind the stream's back.
    stream_->device()->seek(payload_.size());
    return *stream_;
}

const QTextCodec* RequestBuilder::codec(Encoding encoding) const
{
    return encoding == Encoding::Cp1251 ? cp1251_ : nullptr;
}

int RequestBuilder::finish(quint16 code)
{
    if (abandoned_ != korvex3::kOk)
        return abandoned_;
    if (!errors_.empty()) {
        command_.output = QByteArray::fromStdString(compact(errors_));
        return korvex3::kInvalidFields;
    }
    command_.request = Packet::make(code, command_.serial, payload_);
    return korvex3::kOk;
}

int buildRequest(Command& command, const char* beginText, RequestBuilder::Options options, quint16 code,
                 const RequestFields& fields)
{
    RequestBuilder builder(command, beginText, options);
    if (builder.isNull())
        return korvex3::kNullInput;
    fields(builder);
    return builder.finish(code);
}

int buildRequest(Command& command, const char* beginText, quint16 code, const RequestFields& fields)
{
    return buildRequest(command, beginText, RequestBuilder::Options{}, code, fields);
}

int prepareEmpty(Command& command, quint16 code, const char* beginText)
{
    command.Command::prepare();
    if (beginText)
        KORVEX_LOG("{}", beginText);
    thread_local ConstantFrames frames;
    command.request = frames.frame(code, command.serial);
    return korvex3::kOk;
}

}  // namespace korvex
