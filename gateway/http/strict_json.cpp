/*
 * Parses a body through the JSON library's event interface, using a builder that counts nesting
 * and keeps each open object's member names. A body that is too deep, or that repeats a member,
 * therefore stops at that event rather than after the whole value is built. parseStrictJson
 * returns the value, or nothing with `problem` filled.
 */
#include "strict_json.h"

#include <set>

namespace korvex3d {

namespace {

using Json = nlohmann::json;
using DomBuilder = nlohmann::detail::json_sax_dom_parser<Json>;

// Builds the value as the JSON library does, but stops at too deep a nesting or a repeated
// member, before the value grows further.
class StrictBuilder : public DomBuilder {
public:
    // False turns off the base builder's exceptions, so errors come back as a false return and
    // through parse_error.
    StrictBuilder(Json& result, std::string& problem) : DomBuilder(result, false), problem_(problem) {}

    bool start_object(std::size_t size)
    {
        keys_.emplace_back();
        return deeper() && DomBuilder::start_object(size);
    }
    bool key(Json::string_t& name)
    {
        if (!keys_.back().insert(name).second) {
            problem_ = "the member \"" + name + "\" is named twice in one object";
            return false;
        }
        return DomBuilder::key(name);
    }
    bool end_object()
    {
        keys_.pop_back();
        // Objects and arrays share one depth: `{"a":[{}]}` reaches 3.
        --depth_;
        return DomBuilder::end_object();
    }
    bool start_array(std::size_t size) { return deeper() && DomBuilder::start_array(size); }
    bool end_array()
    {
        --depth_;
        return DomBuilder::end_array();
    }
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& failure)
    {
        problem_ = std::string("the body is not JSON (UTF-8): ") + failure.what();
        return false;
    }

private:
    bool deeper()
    {
        // The 65th nested opening brings the depth to 65 and is refused.
        if (++depth_ <= kMaxJsonDepth)
            return true;
        problem_ = "the body is nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        return false;
    }

    std::string& problem_;
    std::size_t depth_ = 0;
    std::vector<std::set<std::string>> keys_;
};

}  // namespace

std::optional<nlohmann::json> parseStrictJson(std::string_view text, std::string& problem)
{
    Json result;
    StrictBuilder builder(result, problem);
    // `problem` must come in empty, since any text already in it counts as a refusal here.
    if (!Json::sax_parse(text.begin(), text.end(), &builder) || !problem.empty()) {
        if (problem.empty())
            problem = "the body is not JSON (UTF-8)";
        return std::nullopt;
    }
    return result;
}

}  // namespace korvex3d
