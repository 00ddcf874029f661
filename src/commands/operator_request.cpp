#include "commands/operator_request.h"

#include "commands/operator_fields.h"
#include "tlv/tags.h"

namespace tag = korvex::tag;

namespace korvex {

int prepareOperatorRequest(Command& command, const char* beginText, quint16 code,
                           RequestBuilder::Options options)
{
    RequestBuilder b(command, beginText, options);
    if (b.isNull())
        return b.nullResult();
    writeOperator(b, {tag::user_name, tag::user_id}, InnAlone::DoesNotIdentify);
    return b.finish(code);
}

}  // namespace korvex
