/*
 * Prepares the close-shift request through the shared shift request.
 */
#include "commands/shift/command_close_shift.h"

#include "commands/operator_fields.h"
#include "commands/shift/shift_request.h"
#include "link/command_table.h"
#include "tlv/tags.h"

namespace tag = korvex::tag;

namespace {
constexpr quint16 kCloseShiftCode = korvex::codeOf("CommandCloseShift");
}  // namespace

int CommandCloseShift::prepare()
{
    // The no-operator keys are listed user_name first, the reverse of the open-shift command's
    // list.
    return korvex::prepareShiftRequest(*this, "close shift begin", kCloseShiftCode,
                                       {tag::user_name, tag::user_id});
}
