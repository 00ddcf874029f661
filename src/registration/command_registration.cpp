/*
 * Builds the request that completes a registration: the short attributes are written as items in a
 * fixed order, and each taxpayer number is checked just before its own item is written.
 */
#include "registration/command_registration.h"

#include "commands/member_fields.h"
#include "link/command_table.h"
#include "tlv/tags.h"

namespace tag = korvex::tag;

namespace {
constexpr quint16 kRegistrationCode = korvex::codeOf("CommandRegistration");
}  // namespace

int CommandRegistration::prepare()
{
    using korvex::Encoding;
    return korvex::buildRequest(*this, "complete registration begin", kRegistrationCode, [&](korvex::RequestBuilder& builder) {
        // Each taxpayer number is checked right before it is written.
        korvex::writeMembers(builder, {{tag::regnum}, {tag::fd_serial}});
        // Placed between writes so the company number is checked right where its item goes, after
        // the register and drive numbers.
        builder.checkInn(tag::company_inn);
        // Only the automat number among these is written through Windows-1251.
        korvex::writeMembers(builder, {{tag::company_inn},
                                       {tag::taxcode},
                                       {tag::fd_mode},
                                       {tag::fd_ext_mode},
                                       {tag::agents},
                                       {tag::automat_number, Encoding::Cp1251}});
        // The operator's number gets the same check, just before its item.
        builder.checkInn(tag::ofd_inn);
        korvex::writeMembers(builder, {{tag::ofd_inn},
                                       {tag::sender_email, Encoding::Cp1251},
                                       {tag::reg_reason},
                                       {tag::reg_reason_ext}});
    });
}
