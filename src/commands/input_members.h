#pragma once
// The top-level members of a command's input, read in one pass of the JSON library's own
// parser without building a tree of them: a request reads a few dozen plain members by key,
// and the tree cost more than the parse. A key given twice counts with its last value, as it
// does in the tree.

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
    // The member under `key`; null when absent or when the input is not an object. An object
    // or array member comes as an empty one of its kind: no request reads inside them.
    const Json* find(const std::string& key) const;

private:
    friend class TopLevelMembers;
    Shape shape_ = Shape::Unparsable;
    std::vector<std::pair<std::string, Json>> members_;
};

}  // namespace korvex
