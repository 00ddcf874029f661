#pragma once
// Turns a command's JSON input into one request frame, the way every command with input does:
// reset, announce, parse, refuse null (-9, nothing sent), start the payload with the task item,
// then the command reads, checks and writes its fields in wire order, and the request is either
// framed (0) or refused with the keys of the refused fields in `output` as a JSON array (-8).
//
//   return buildRequest(*this, "open shift begin", 203, [&](RequestBuilder& b) {
//       b.require(b.member(tag::user_id), tag::user_id);
//       ...
//   });

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QByteArray>
#include <QDataStream>

#include "commands/input_members.h"
#include "link/command.h"
#include "tlv/codecs.h"
#include "tlv/json.h"
#include "tlv/json_parser.h"

class QTextCodec;

namespace korvex {

// Parses caller text strictly; null for the text `null`, a discarded value when it does not
// parse (empty, malformed, holding a zero byte, too deeply nested). Never throws.
Json parseInput(const QByteArray& text);

class RequestBuilder {
public:
    struct Options {
        bool logRawInput = false;     // debug record of the input text before the null check
        bool logParsedInput = false;  // debug record of the parsed input after it
        bool taskItem = true;         // first item: task_id (53) when the command's task id is not 0
        bool parse = true;            // false: the input is not read at all (acts as {})
    };

    // beginText: the command's debug record; null writes none.
    RequestBuilder(Command& command, const char* beginText, Options options);
    RequestBuilder(Command& command, const char* beginText) : RequestBuilder(command, beginText, Options{}) {}

    // The input was the JSON value null.
    bool isNull() const { return members_.shape() == InputMembers::Shape::Null; }
    // The input as a JSON tree, gathered on first use: for commands that read nested values.
    // Until then the builder's readers and writers take the top-level members without it.
    const Json& input() const;

    // Kind "member": the JSON member written by its type; false when not given.
    bool member(quint16 tag, Encoding encoding = Encoding::AsGiven);
    bool member(const Json& object, quint16 tag, QDataStream& into, Encoding encoding = Encoding::AsGiven);
    // Readers: text (empty when not given), encoded text, int and 64-bit numbers (0 when not given).
    std::string text(quint16 tag) const;
    std::string encoded(quint16 tag, Encoding encoding) const;
    int number(quint16 tag) const;
    unsigned long long number64(quint16 tag) const;
    // Writers of values the command has read; false (nothing written) for empty text or bytes.
    bool writeText(quint16 tag, const std::string& text, Encoding encoding);
    bool writeBytes(quint16 tag, const QByteArray& bytes);
    bool writeNumber(quint16 tag, int value);
    bool writeNumber64(quint16 tag, unsigned long long value);
    // Kind "base64": the member's text decoded from Base64, written when not empty.
    bool base64(quint16 tag);

    // Checks: append the tag's key (or any entry) to the error list.
    void reject(quint16 tag);
    void reject(const Json& entry);
    // Appends the key when !given; returns given.
    bool require(bool given, quint16 tag);
    // Taxpayer number mark: an empty text passes; else a valid Russian number or the key is appended.
    void checkInn(quint16 tag);

    // A little-endian stream that writes at the end of the payload, for commands with nested
    // blocks; take it again after any other write of the builder.
    QDataStream& stream();
    const JsonParser& json() const { return parser_; }
    const QTextCodec* codec(Encoding encoding) const;

    // Refuses the request with `result` and no output, whatever the fields say.
    void abandon(int result) { abandoned_ = result; }

    // Frames the request with `code` (0), or sets `output` to the error list (-8), or returns
    // the result given to abandon().
    int finish(quint16 code);

private:
    const InputValue* memberOf(quint16 tag) const;

    Command& command_;
    bool parse_;
    // The input's members; they keep serving the readers once a command has asked for the tree.
    mutable InputMembers members_;
    mutable std::optional<Json> tree_;
    Json errors_;
    QByteArray payload_;
    std::unique_ptr<QDataStream> stream_;  // made by the first stream()
    const TLVDictionary* dictionary_;      // the device dictionary, looked up once
    JsonParser parser_;
    const QTextCodec* cp1251_;
    int abandoned_ = korvex3::kOk;
};

using RequestFields = std::function<void(RequestBuilder&)>;

// The whole request of a command with input: -9 for the input null (fields never run), else
// `fields` on a fresh builder and then finish(code).
int buildRequest(Command& command, const char* beginText, RequestBuilder::Options options, quint16 code,
                 const RequestFields& fields);
int buildRequest(Command& command, const char* beginText, quint16 code, const RequestFields& fields);

// Commands without input or task item: a request without payload, the same frame every time
// for one code and serial. beginText as for RequestBuilder. Returns 0.
int prepareEmpty(Command& command, quint16 code, const char* beginText = nullptr);

}  // namespace korvex
