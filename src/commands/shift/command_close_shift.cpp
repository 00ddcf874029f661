#include "commands/shift/command_close_shift.h"

#include "commands/operator_fields.h"
#include "commands/shift/shift_request.h"
#include "tlv/tags.h"

namespace tag = korvex::tag;

int CommandCloseShift::prepare()
{
    return korvex::prepareShiftRequest(*this, "close shift begin", 204,
                                       {tag::user_name, tag::user_id});
}
