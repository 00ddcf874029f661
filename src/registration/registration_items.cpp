/*
 * Turns the long registration attributes in the input into inputs for the item steps, one per
 * attribute present, in the fixed order below. Each is the attribute encoded in Windows-1251 and
 * Base64, paired with its tag.
 */
#include "registration/registration_items.h"

#include <algorithm>

#include "tlv/codecs.h"
#include "tlv/json_parser.h"
#include "tlv/tags.h"

namespace tag = korvex::tag;

namespace {
constexpr quint16 kLongAttributes[] = {tag::company_name, tag::sale_address, tag::sale_location, tag::ofd_name,
                                       tag::fns_site};
}  // namespace

std::vector<std::string> registrationItems(const Json& input)
{
    const TLVDictionary* dictionary = korvex::deviceDictionary();
    const JsonParser reader(dictionary);
    std::vector<std::string> items;
    for (const quint16 tag : kLongAttributes) {
        std::string bytes = reader.getEncoded(input, tag, korvex::cp1251());
        // Cuts the text at its first NUL; with none, find gives npos and min keeps the whole size.
        bytes.resize(std::min(bytes.size(), bytes.find('\0')));
        // An absent or empty attribute sends no item step.
        if (bytes.empty())
            continue;
        const QByteArray value = QByteArray::fromStdString(bytes).toBase64();
        // The key is the dictionary's name for fd_tag, the member CommandAddRegItem reads back.
        items.push_back(korvex::compact(Json{{dictionary->name(tag::fd_tag), tag}, {"value", value.toStdString()}}));
    }
    return items;
}
