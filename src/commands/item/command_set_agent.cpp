/*
 * Builds the set-agent request from parsed input: an agent number bounded above, then
 * transfer-operator, payment and provider fields, with both taxpayer numbers checked before they
 * are written.
 */
#include "commands/item/command_set_agent.h"

#include "commands/builder_options.h"
#include "commands/member_fields.h"
#include "link/command_table.h"
#include "tlv/tags.h"

namespace tag = korvex::tag;

using korvex::Encoding;

namespace {
constexpr quint16 kSetAgentCode = korvex::codeOf("CommandSetAgent");
constexpr int kMaxAgent = 7;
}  // namespace

int CommandSetAgent::prepare()
{
    return korvex::buildRequest(
        *this, "set agent begin", korvex::parsedInputLogged(), kSetAgentCode,
        [&](korvex::RequestBuilder& b) {
            const int agent = b.number(tag::agent);
            // Only the upper bound is checked. The value is written even when rejected, because
            // finish() builds no request once any key is in the errors.
            if (agent > kMaxAgent)
                b.reject(tag::agent);
            b.writeNumber(tag::agent, agent);

            b.member(tag::transfer_op_addr, Encoding::Cp1251);
            // checkInn() only adds the key to the errors; the member is still written, and those
            // errors stop the request in finish().
            b.checkInn(tag::transfer_op_inn);
            b.member(tag::transfer_op_inn);
            korvex::writeMembers(b, {{tag::transfer_op_name, Encoding::Cp1251},
                                     {tag::transfer_op_phone},
                                     {tag::payment_op_phone},
                                     {tag::payment_op_action, Encoding::Cp1251},
                                     {tag::payment_reception_op_phone},
                                     {tag::provider_name, Encoding::Cp1251},
                                     {tag::provider_phone}});
            b.checkInn(tag::provider_inn);
            b.member(tag::provider_inn);
        });
}
