/*
 * Builds a request whose only content is the operator block. When no operator is given it reports
 * user_name before user_id, and an inn alone never names the operator.
 */
#include "commands/operator_request.h"

#include "commands/operator_fields.h"
#include "tlv/tags.h"

namespace tag = korvex::tag;

namespace korvex {

int prepareOperatorRequest(Command& command, const char* beginText, quint16 code,
                           RequestBuilder::Options options)
{
    return buildRequest(command, beginText, options, code, [&](RequestBuilder& b) {
        writeOperator(b, {tag::user_name, tag::user_id}, InnAlone::DoesNotIdentify);
    });
}

}  // namespace korvex
