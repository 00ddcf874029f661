// A command's input read as members against the JSON library's own parse of the same bytes:
// the same verdict (unparsable, null, object, other), the same members with the same types
// and values, and the same tree.
#include <cstdlib>
#include <cstring>

#include "commands/input_members.h"
#include "commands/request_builder.h"
#include "fuzz_input.h"

namespace {

using korvex::InputMembers;

void check(bool ok)
{
    if (!ok)
        std::abort();
}

// Equal values of equal types all the way down; floats by their bits (-0.0 is not 0.0).
bool same(const Json& a, const Json& b)
{
    if (a.type() != b.type())
        return false;
    switch (a.type()) {
    case Json::value_t::object:
    case Json::value_t::array: {
        if (a.size() != b.size())
            return false;
        for (auto x = a.cbegin(), y = b.cbegin(); x != a.cend(); ++x, ++y)
            if ((a.is_object() && x.key() != y.key()) || !same(*x, *y))
                return false;
        return true;
    }
    case Json::value_t::number_float: {
        const double x = a.get<double>(), y = b.get<double>();
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    default:
        return a == b;
    }
}

InputMembers::Shape shapeOf(const Json& value)
{
    if (value.is_discarded())
        return InputMembers::Shape::Unparsable;
    if (value.is_null())
        return InputMembers::Shape::Null;
    return value.is_object() ? InputMembers::Shape::Object : InputMembers::Shape::Other;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text = fuzz::copy(data, size);
    const Json expected = korvex::parseInput(text);
    InputMembers members(text);
    check(members.shape() == shapeOf(expected));
    if (expected.is_object()) {
        for (auto member = expected.cbegin(); member != expected.cend(); ++member) {
            const korvex::InputValue* value = members.find(member.key());
            check(value && value->type == member->type());
            if (!member->is_object() && !member->is_array())
                check(same(value->toJson(), *member));
        }
    }
    const Json tree = members.takeTree();
    check(expected.is_discarded() ? tree.is_discarded() : same(tree, expected));
    if (expected.is_object())
        for (auto member = expected.cbegin(); member != expected.cend(); ++member)
            check(members.find(member.key())->type == member->type());
    return 0;
}
