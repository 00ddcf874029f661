/*
 * Writes the operator block: the id, name and taxpayer number are read once and the number is
 * checked. Missing-operator keys are reported in the caller's order, then each given field is
 * written.
 */
#include "commands/operator_fields.h"

#include "tlv/tags.h"

namespace tag = korvex::tag;

namespace korvex {

void writeOperator(RequestBuilder& b, std::initializer_list<quint16> keysWhenMissing, InnAlone innAlone)
{
    const int id = b.number(tag::user_id);
    const std::string name = b.text(tag::user_name);
    const std::string inn = b.text(tag::user_inn);

    b.checkInn(tag::user_inn);
    // With Identifies, a non-empty inn on its own is enough, even beside id 0 and an empty name.
    // With DoesNotIdentify, the inn never counts, though checkInn() still reports a bad one.
    const bool innCounts = innAlone == InnAlone::Identifies && !inn.empty();
    if (id == 0 && name.empty() && !innCounts)
        for (const quint16 key : keysWhenMissing)
            b.reject(key);

    if (id != 0)
        b.writeNumber(tag::user_id, id);
    b.writeText(tag::user_name, name, Encoding::Cp1251);
    b.writeText(tag::user_inn, inn, Encoding::AsGiven);
}

}  // namespace korvex
