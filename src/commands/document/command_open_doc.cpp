/*
 * Builds the open-document request, with texts written in Cp1251. The document kind must be
 * present. Then come the tax system, the operator, and the client and correction details. The
 * additional attribute comes last and is limited in length.
 */
#include "commands/document/command_open_doc.h"

#include "commands/member_fields.h"
#include "commands/operator_fields.h"
#include "link/command_table.h"
#include "tlv/tags.h"

namespace tag = korvex::tag;

using korvex::Encoding;
using tag::user_id;
using tag::user_inn;
using tag::user_name;

namespace {
constexpr quint16 kOpenDocCode = korvex::codeOf("CommandOpenDoc");
// The register keeps at most this many bytes of the additional attribute.
constexpr std::size_t kMaxAdditionalPropsBytes = 16;
}  // namespace

int CommandOpenDoc::prepare()
{
    return korvex::buildRequest(*this, "open document begin", kOpenDocCode, [&](korvex::RequestBuilder& b) {
        // The kind's write result goes to require, so an absent kind refuses the request under
        // that tag.
        b.require(b.member(tag::doc_kind), tag::doc_kind);
        b.member(tag::taxcode);
        korvex::writeOperator(b, {tag::user_id, tag::user_name, tag::user_inn}, korvex::InnAlone::Identifies);
        korvex::writeMembers(b, {{tag::force_print},
                                 {tag::client_contact, Encoding::Cp1251}});
        // The client INN is checked before it is written.
        b.checkInn(tag::client_inn);
        b.member(tag::client_inn);
        korvex::writeMembers(b, {{tag::client_name, Encoding::Cp1251},
                                 {tag::correction_kind},
                                 {tag::correction_date},
                                 {tag::correction_document, Encoding::Cp1251},
                                 {tag::correction_description, Encoding::Cp1251}});
        // The length is measured after Cp1251 encoding, one byte per character, so 16 Cyrillic
        // letters pass and 17 are refused under the attribute's key.
        if (b.encoded(tag::additional_props, Encoding::Cp1251).size() > kMaxAdditionalPropsBytes)
            b.reject(tag::additional_props);
        b.member(tag::additional_props, Encoding::Cp1251);
    });
}
