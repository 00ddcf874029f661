#pragma once
// A command's input read in one pass of the JSON library's own parser, with the members of a
// top-level object kept in a list instead of a tree: a request reads a few dozen members by
// key, and a tree of them cost more than the parse. Nested values are built as usual. A key
// given twice counts with its last value, as it does in a tree.

#include <string>
#include <utility>
#include <vector>

#include <QByteArray>

#include "tlv/json.h"

namespace korvex {

// Input nested deeper than this counts as text that does not parse.
inline constexpr int kMaxInputDepth = 64;

class InputMembers {
public:
    enum class Shape { Unparsable, Null, Object, Other };

    InputMembers() = default;
    // Reads `text` strictly: one JSON value, only white space after it, no zero byte (the
    // parser would take it for the end of the text), nested no deeper than kMaxInputDepth.
    explicit InputMembers(const QByteArray& text);

    Shape shape() const { return shape_; }
    // The member under `key`; null when absent or when the input is not an object.
    const Json* find(const std::string& key) const;
    // The whole input as one value: the members gathered into an object, the value itself
    // when it is not an object, a discarded value when it did not parse. Leaves no members.
    Json takeTree();

private:
    friend class InputReader;
    Shape shape_ = Shape::Unparsable;
    std::vector<std::pair<std::string, Json>> members_;
    Json other_;  // the input when it is not an object
};

}  // namespace korvex
