#include "commands/input_members.h"

#include <cstring>

namespace korvex {

// Keeps the scalar members of a top-level object and the kind of everything else; nested
// values are only counted for their depth.
class TopLevelMembers : public Json::json_sax_t {
public:
    explicit TopLevelMembers(InputMembers& into) : into_(into) {}

    bool null() override { return value(Json()); }
    bool boolean(bool v) override { return value(Json(v)); }
    bool number_integer(number_integer_t v) override { return value(Json(v)); }
    bool number_unsigned(number_unsigned_t v) override { return value(Json(v)); }
    bool number_float(number_float_t v, const string_t&) override { return value(Json(v)); }
    bool string(string_t& v) override { return value(Json(v)); }
    bool binary(binary_t&) override { return false; }  // not in JSON text
    bool start_object(std::size_t) override { return open(Json::value_t::object); }
    bool key(string_t& key) override
    {
        if (depth_ == 1 && into_.shape_ == InputMembers::Shape::Object)
            into_.members_.emplace_back(key, Json());
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(Json::value_t::array); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    bool value(Json v)
    {
        if (depth_ == 0)
            into_.shape_ = v.is_null() ? InputMembers::Shape::Null : InputMembers::Shape::Other;
        else if (depth_ == 1 && into_.shape_ == InputMembers::Shape::Object)
            into_.members_.back().second = std::move(v);
        return true;
    }
    bool open(Json::value_t kind)
    {
        if (depth_ == 0)
            into_.shape_ = kind == Json::value_t::object ? InputMembers::Shape::Object : InputMembers::Shape::Other;
        else if (depth_ == 1 && into_.shape_ == InputMembers::Shape::Object)
            into_.members_.back().second = Json(kind);
        return ++depth_ <= kMaxInputDepth;
    }
    bool close()
    {
        --depth_;
        return true;
    }

    InputMembers& into_;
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
    TopLevelMembers reader(*this);
    if (!Json::sax_parse(begin, end, &reader)) {
        shape_ = Shape::Unparsable;
        members_.clear();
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

}  // namespace korvex
