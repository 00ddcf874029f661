#include "commands/input_members.h"

#include <cstring>

namespace korvex {

// Puts every value where the text has it: members of the top-level object into the list,
// everything inside them (and a top-level value that is not an object) into the JSON values
// being built, as the library's own tree builder would.
class InputReader : public Json::json_sax_t {
public:
    explicit InputReader(InputMembers& into) : into_(into) {}

    bool null() override { return place(Json()); }
    bool boolean(bool v) override { return place(Json(v)); }
    bool number_integer(number_integer_t v) override { return place(Json(v)); }
    bool number_unsigned(number_unsigned_t v) override { return place(Json(v)); }
    bool number_float(number_float_t v, const string_t&) override { return place(Json(v)); }
    bool string(string_t& v) override { return place(Json(v)); }
    bool binary(binary_t& v) override { return place(Json::binary(v)); }
    bool start_object(std::size_t) override { return open(Json::value_t::object); }
    bool key(string_t& key) override
    {
        target_ = open_.empty() ? &into_.members_.emplace_back(key, Json()).second : &(*open_.back())[key];
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(Json::value_t::array); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    // Where the value went. Pointers stay valid while their container is open: the list only
    // grows at the top level, and an array only after its last element is closed.
    Json* put(Json value)
    {
        if (depth_ == 0) {
            into_.shape_ = value.is_null() ? InputMembers::Shape::Null : InputMembers::Shape::Other;
            into_.other_ = std::move(value);
            return &into_.other_;
        }
        if (!open_.empty() && open_.back()->is_array()) {
            open_.back()->push_back(std::move(value));
            return &open_.back()->back();
        }
        *target_ = std::move(value);
        return target_;
    }
    bool place(Json value)
    {
        put(std::move(value));
        return true;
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
    std::vector<Json*> open_;  // objects and arrays being filled, innermost last
    Json* target_ = nullptr;   // the member named by the last key
    int depth_ = 0;
};

InputMembers::InputMembers(const QByteArray& text)
{
    const char* begin = text.constData();
    const char* end = begin + text.size();
    if (std::memchr(begin, 0, std::size_t(text.size())))
        return;
    // An item with every field has about two dozen members.
    members_.reserve(32);
    InputReader reader(*this);
    if (!Json::sax_parse(begin, end, &reader)) {
        shape_ = Shape::Unparsable;
        members_.clear();
        other_ = Json();
    }
}

const Json* InputMembers::find(const std::string& key) const
{
    // From the back: the last of repeated keys counts.
    for (auto member = members_.rbegin(); member != members_.rend(); ++member)
        if (member->first == key)
            return &member->second;
    return nullptr;
}

Json InputMembers::takeTree()
{
    switch (shape_) {
    case Shape::Unparsable:
        return Json(Json::value_t::discarded);
    case Shape::Object: {
        Json tree = Json::object();
        // In text order, so that a repeated key ends with its last value.
        for (auto& member : members_)
            tree[member.first] = std::move(member.second);
        members_.clear();
        return tree;
    }
    default:
        return std::move(other_);
    }
}

}  // namespace korvex
