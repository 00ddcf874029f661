/*
 * Builds the set-client-info request from parsed input by writing seven optional client members in
 * order. Nothing is checked or required, so only a null input stops it.
 */
#include "commands/item/command_set_client_info.h"

#include "commands/builder_options.h"
#include "commands/member_fields.h"
#include "link/command_table.h"
#include "tlv/tags.h"

namespace tag = korvex::tag;

using korvex::Encoding;

namespace {
constexpr quint16 kSetClientInfoCode = korvex::codeOf("CommandSetClientInfo");
}  // namespace

int CommandSetClientInfo::prepare()
{
    return korvex::buildRequest(
        *this, "set client info begin", korvex::parsedInputLogged(), kSetClientInfoCode,
        [&](korvex::RequestBuilder& b) {
            // Members marked Cp1251 are encoded before writing. client_inn goes out as given,
            // without the checkInn() that other commands apply.
            korvex::writeMembers(b, {{tag::birth_date},
                                     {tag::citizenship},
                                     {tag::client_ident_type},
                                     {tag::client_ident_data, Encoding::Cp1251},
                                     {tag::client_address, Encoding::Cp1251},
                                     {tag::client_inn},
                                     {tag::client_name, Encoding::Cp1251}});
        });
}
