#include "commands/input_members.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>

#include <rapidjson/reader.h>

#include "commands/request_builder.h"
#include "tlv/item_writers.h"

namespace korvex {

namespace {

// Strings are decoded in place; numbers come as their text, so that they are classified and
// converted exactly as the JSON library does it (below) instead of by the reader's own rules.
constexpr unsigned kReadFlags =
    rapidjson::kParseInsituFlag | rapidjson::kParseValidateEncodingFlag | rapidjson::kParseNumbersAsStringsFlag;

// Decimal text to double as strtod does it in the "C" locale: the JSON library converts with
// strtod after putting the locale's decimal point in place of the '.'.
double toDouble(const char* begin, std::size_t size)
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const std::string text(begin, size);
    return strtod_l(text.c_str(), nullptr, c);
}

// A JSON number's text to the value the JSON library makes of it: a text without fraction
// or exponent is number_integer when negative and number_unsigned otherwise, while it fits
// in 64 bits; anything else is number_float. False for a float beyond the double range,
// which that library refuses.
bool classifyNumber(const char* text, std::size_t size, InputValue& value)
{
    const bool negative = text[0] == '-';
    std::uint64_t magnitude = 0;
    bool integral = true;
    for (std::size_t i = negative ? 1 : 0; i < size && integral; ++i) {
        const unsigned digit = unsigned(text[i] - '0');
        if (digit > 9 || magnitude > (UINT64_MAX - digit) / 10)
            integral = false;  // a fraction, an exponent or too many digits
        else
            magnitude = magnitude * 10 + digit;
    }
    if (integral && !negative) {
        value.type = Json::value_t::number_unsigned;
        value.bits = magnitude;
        return true;
    }
    if (integral && magnitude <= std::uint64_t(INT64_MAX) + 1) {
        value.type = Json::value_t::number_integer;
        value.bits = std::uint64_t(0) - magnitude;
        return true;
    }
    value.type = Json::value_t::number_float;
    value.number = toDouble(text, size);
    return std::isfinite(value.number);
}

// The reader turns a lone low surrogate escape (\uDC00 to \uDFFF) into the three bytes of
// that code point, where the JSON library refuses the text. Valid UTF-8 in the input cannot
// hold such bytes, so finding them in a decoded string means such an escape.
bool holdsSurrogate(const char* text, std::size_t size)
{
    const char* end = text + size;
    for (const char* at = text; (at = static_cast<const char*>(std::memchr(at, '\xED', std::size_t(end - at))));) {
        if (++at != end && static_cast<unsigned char>(*at) >= 0xA0)
            return true;
    }
    return false;
}

}  // namespace

// Puts every value where the text has it: members of the top-level object into the list,
// everything inside them (and a top-level value that is not an object) into the JSON values
// being built, as the JSON library's own tree builder would.
class InputHandler : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, InputHandler> {
public:
    // `escaped`: the text has a backslash, so a string may hold what an escape made.
    InputHandler(InputMembers& into, bool escaped) : into_(into), escaped_(escaped) {}

    bool Null() { return place(InputValue{}); }
    bool Bool(bool v)
    {
        InputValue value;
        value.type = Json::value_t::boolean;
        value.bits = v ? 1 : 0;
        return place(value);
    }
    bool RawNumber(const char* text, rapidjson::SizeType size, bool)
    {
        InputValue value;
        return classifyNumber(text, size, value) && place(value);
    }
    bool String(const char* text, rapidjson::SizeType size, bool)
    {
        if (escaped_ && holdsSurrogate(text, size))
            return false;
        InputValue value;
        value.type = Json::value_t::string;
        value.text = std::string_view(text, size);
        return place(value);
    }
    bool StartObject() { return open(Json::value_t::object); }
    bool Key(const char* text, rapidjson::SizeType size, bool)
    {
        if (escaped_ && holdsSurrogate(text, size))
            return false;
        const std::string_view key(text, size);
        if (open_.empty())
            target_ = &into_.members_.emplace_back(key, InputValue{}).second;
        else
            nestedTarget_ = &(*open_.back())[std::string(key)];
        return true;
    }
    bool EndObject(rapidjson::SizeType) { return close(); }
    bool StartArray() { return open(Json::value_t::array); }
    bool EndArray(rapidjson::SizeType) { return close(); }

private:
    // A value of a top-level member stays as it is; deeper ones become JSON values.
    bool place(const InputValue& value)
    {
        if (depth_ == 1 && open_.empty())
            *target_ = value;
        else
            put(value.toJson());
        return true;
    }
    // Where the JSON value went. Pointers stay valid while their container is open: the list
    // only grows at the top level, and an array only after its last element is closed.
    Json* put(Json value)
    {
        if (depth_ == 0) {
            into_.shape_ = value.is_null() ? InputMembers::Shape::Null : InputMembers::Shape::Other;
            into_.other_ = std::move(value);
            return &into_.other_;
        }
        if (open_.empty()) {  // an object or array as a top-level member
            target_->type = value.type();
            target_->bits = into_.trees_.size();
            return &into_.trees_.emplace_back(std::move(value));
        }
        if (open_.back()->is_array()) {
            open_.back()->push_back(std::move(value));
            return &open_.back()->back();
        }
        *nestedTarget_ = std::move(value);
        return nestedTarget_;
    }
    bool open(Json::value_t kind)
    {
        if (depth_ == 0 && kind == Json::value_t::object)
            into_.shape_ = InputMembers::Shape::Object;  // its members go into the list
        else
            open_.push_back(put(Json(kind)));
        return ++depth_ <= kMaxInputDepth;
    }
    bool close()
    {
        // The top-level object is not among the open values: it closes with the list empty.
        if (!open_.empty())
            open_.pop_back();
        --depth_;
        return true;
    }

    InputMembers& into_;
    const bool escaped_;
    std::vector<Json*> open_;        // objects and arrays being filled, innermost last
    InputValue* target_ = nullptr;   // the top-level member named by the last key
    Json* nestedTarget_ = nullptr;   // the member of an inner object named by the last key
    int depth_ = 0;
};

Json InputValue::toJson() const
{
    switch (type) {
    case Json::value_t::boolean: return Json(bits != 0);
    case Json::value_t::number_integer: return Json(static_cast<std::int64_t>(bits));
    case Json::value_t::number_unsigned: return Json(bits);
    case Json::value_t::number_float: return Json(number);
    case Json::value_t::string: return Json(std::string(text));
    default: return Json();
    }
}

bool integerBits(const InputValue& value, std::uint64_t& bits)
{
    switch (value.type) {
    case Json::value_t::boolean:
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        bits = value.bits;
        return true;
    case Json::value_t::number_float:
        return items::floatBits(value.number, bits);
    default:
        return false;
    }
}

InputMembers::InputMembers(const QByteArray& text)
{
    if (std::memchr(text.constData(), 0, std::size_t(text.size())))
        return;
    // The JSON library skips one byte order mark at the very start.
    const int bom = text.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    // The reader checks all continuation bytes of a UTF-8 sequence before it gives up on
    // one, so a text that ends inside a sequence is read up to three bytes past its end.
    constexpr std::size_t kEndPadding = 4;
    text_.reserve(std::size_t(text.size() - bom) + kEndPadding);
    text_.assign(text.constData() + bom, text.constData() + text.size());
    text_.resize(text_.size() + kEndPadding, '\0');
    // An item with every field has about two dozen members.
    members_.reserve(32);
    // The reader refuses a few texts that the JSON library takes (numbers near the double
    // range's end): whatever it refuses, that library reads again and has the last word.
    if (!read(std::memchr(text_.data(), '\\', text_.size()) != nullptr))
        readTree(text);
}

bool InputMembers::read(bool escaped)
{
    InputHandler handler(*this, escaped);
    rapidjson::InsituStringStream stream(text_.data());
    rapidjson::Reader reader;
    if (reader.Parse<kReadFlags>(stream, handler))
        return true;
    shape_ = Shape::Unparsable;
    members_.clear();
    trees_.clear();
    other_ = Json();
    return false;
}

void InputMembers::readTree(const QByteArray& text)
{
    other_ = parseInput(text);
    if (other_.is_discarded())
        return;
    if (!other_.is_object()) {
        shape_ = other_.is_null() ? Shape::Null : Shape::Other;
        return;
    }
    shape_ = Shape::Object;
    fromTree_ = true;
    for (auto member = other_.cbegin(); member != other_.cend(); ++member) {
        const Json& json = member.value();
        InputValue value;
        value.type = json.type();
        switch (value.type) {
        case Json::value_t::string: value.text = json.get_ref<const std::string&>(); break;
        case Json::value_t::number_float: value.number = json.get<double>(); break;
        case Json::value_t::boolean:
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: items::integerBits(json, value.bits); break;
        default: break;
        }
        members_.emplace_back(member.key(), std::move(value));
    }
}

const InputValue* InputMembers::find(std::string_view key) const
{
    // From the back: the last of repeated keys counts. Length and first byte come first: most
    // keys differ there, and the comparison of the rest is a call.
    for (auto member = members_.rbegin(); member != members_.rend(); ++member) {
        const std::string_view name = member->first;
        if (name.size() == key.size() && (key.empty() || name[0] == key[0]) && name == key)
            return &member->second;
    }
    return nullptr;
}

Json InputMembers::takeTree()
{
    switch (shape_) {
    case Shape::Unparsable:
        return Json(Json::value_t::discarded);
    case Shape::Object: {
        if (fromTree_)
            return other_;
        Json tree = Json::object();
        // In text order, so that a repeated key ends with its last value.
        for (const auto& [key, value] : members_) {
            const bool nested = value.type == Json::value_t::object || value.type == Json::value_t::array;
            tree[std::string(key)] = nested ? std::move(trees_[value.bits]) : value.toJson();
        }
        return tree;
    }
    default:
        return std::move(other_);
    }
}

}  // namespace korvex
