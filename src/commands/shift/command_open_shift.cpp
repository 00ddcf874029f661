/*
 * Prepares the open-shift request through the shared shift request.
 */
#include "commands/shift/command_open_shift.h"

#include "commands/operator_fields.h"
#include "commands/shift/shift_request.h"
#include "link/command_table.h"
#include "tlv/tags.h"

namespace tag = korvex::tag;

namespace {
constexpr quint16 kOpenShiftCode = korvex::codeOf("CommandOpenShift");
}  // namespace

int CommandOpenShift::prepare()
{
    // The no-operator keys are listed user_id first, the reverse of the close-shift command's
    // list.
    return korvex::prepareShiftRequest(*this, "open shift begin", kOpenShiftCode,
                                       {tag::user_id, tag::user_name});
}
