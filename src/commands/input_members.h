#pragma once
// A command's input read in one pass, with the members of a top-level object kept in a list
// instead of a tree: a request reads a few dozen members by key, and a tree of them cost more
// than the parse. Texts stay in the reader's own copy of the input; only values nested inside
// members (and a top-level value that is not an object) are built as JSON values. A key given
// twice counts with its last value, as it does in a tree.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QByteArray>

#include "tlv/json.h"

namespace korvex {

// Input nested deeper than this counts as text that does not parse.
inline constexpr int kMaxInputDepth = 64;

// A top-level member's value: a scalar in place; of an object or array only its type (the
// readers take neither), the value itself waits in the list of trees for takeTree().
struct InputValue {
    Json::value_t type = Json::value_t::null;
    std::uint64_t bits = 0;  // boolean (0 or 1), number_integer (two's complement), number_unsigned;
                             // for an object or array its place in the list of trees
    double number = 0;       // number_float
    std::string_view text;   // string

    // The scalar as a JSON value; null for an object or array.
    Json toJson() const;
};

// The readers' view of a member, as for any JSON value (see tlv/item_writers.h).
bool integerBits(const InputValue& value, std::uint64_t& bits);
inline bool textOf(const InputValue& value, std::string_view& text)
{
    text = value.text;
    return value.type == Json::value_t::string;
}

class InputMembers {
public:
    enum class Shape { Unparsable, Null, Object, Other };

    InputMembers() = default;
    // Reads `text` strictly, exactly as the JSON library's own parser does: one JSON value
    // after an optional UTF-8 byte order mark, only white space after it, no zero byte (the
    // parser would take it for the end of the text), nested no deeper than kMaxInputDepth.
    explicit InputMembers(const QByteArray& text);
    InputMembers(InputMembers&&) = default;
    InputMembers& operator=(InputMembers&&) = default;

    Shape shape() const { return shape_; }
    // The member under `key`; null when absent or when the input is not an object.
    const InputValue* find(std::string_view key) const;
    // The whole input as one value: the members gathered into an object, the value itself
    // when it is not an object, a discarded value when it did not parse. Called once; the
    // members keep serving find() afterwards, their objects and arrays as not given.
    Json takeTree();

private:
    friend class InputHandler;
    // `escaped`: the text holds a backslash.
    bool read(bool escaped);
    void readTree(const QByteArray& text);

    Shape shape_ = Shape::Unparsable;
    std::vector<char> text_;  // the input, its strings decoded in place (moves keep the bytes where they are)
    std::vector<std::pair<std::string_view, InputValue>> members_;
    std::vector<Json> trees_;  // the objects and arrays among the members, in text order
    Json other_;  // the input when it is not an object, or the whole tree when read as one
    bool fromTree_ = false;
};

}  // namespace korvex
