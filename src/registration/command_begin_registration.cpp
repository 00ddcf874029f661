/*
 * Builds the request that opens a registration: the command code alone, with any input ignored.
 */
#include "registration/command_begin_registration.h"

#include "commands/builder_options.h"
#include "link/command_table.h"

namespace {
constexpr quint16 kBeginRegistrationCode = korvex::codeOf("CommandBeginRegistration");
}  // namespace

int CommandBeginRegistration::prepare()
{
    return korvex::RequestBuilder(*this, "begin registration", korvex::inputIgnored()).finish(kBeginRegistrationCode);
}
