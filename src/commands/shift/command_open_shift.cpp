#include "commands/shift/command_open_shift.h"

#include "commands/operator_fields.h"
#include "commands/shift/shift_request.h"
#include "tlv/tags.h"

namespace tag = korvex::tag;

int CommandOpenShift::prepare()
{
    return korvex::prepareShiftRequest(*this, "open shift begin", 203,
                                       {tag::user_id, tag::user_name});
}
