/*
 * Turns the register's response codes into short English words. A fixed table of code-text pairs
 * is searched in order, and the running case is handled before the table. The whole table can also
 * be copied out as a list. Extended codes have words only for zero and the running value.
 */
#include "base/register_codes.h"

#include <array>

#include "korvex3/korvex3.h"

namespace korvex {

namespace {

// The codes leave gaps between groups, so lookup scans the rows instead of indexing. More than 34
// rows would not compile, and fewer would leave value-initialized rows at the end. A duplicate
// code would only ever return its first row.
constexpr std::array<ResponseWords, 34> kResponses = {{
    {0, "accepted, or the task has finished"},
    {1, "unknown command, or no command item"},
    {2, "the request's CRC does not match"},
    {3, "the task is not finished yet"},
    {4, "the request's serial names another register"},
    {5, "import: this reply holds the last piece"},
    {6, "a required item is missing or out of range"},
    {10, "a receipt command outside the emulation mode: enter the emulation mode and open a shift"},
    {11, "the command needs a closed shift: close the shift first"},
    {12, "the command needs an open shift: open a shift"},
    {13, "the command needs no open document: close or cancel the open document"},
    {14, "the command needs an open document: open a document"},
    {15, "the payments are short of the document's total"},
    {16, "the non-cash payments exceed the total"},
    {17, "a document without items cannot be closed"},
    {18, "unknown document kind"},
    {19, "the document is full (100 items or 100 texts)"},
    {20, "the register does not know this task (never sent, or forgotten by a restart)"},
    {21, "no fiscal document with that number"},
    {22, "the document has no item with that tag"},
    {23, "a document piece was asked for without an import begun on this connection"},
    {24, "no such configuration page"},
    {25, "a cash payout above the cash in the drawer"},
    {30, "fiscal work before registration: register the register first"},
    {31, "a registration step without opening a registration first"},
    {32, "the registration names another fiscal drive"},
    {33, "no registrations left on the fiscal drive"},
    {34, "the fiscal archive is closed"},
    {35, "the clock would go back before the last fiscal document"},
    {40, "goods record: goods_id, name, intcode, item_attr or dept_id missing"},
    {41, "goods record: no record with that goods_id"},
    {42, "goods record: the database is full"},
    {43, "the selected records do not fit one reply: read the rest by range"},
    {50, "the reply would not fit a frame"},
}};

}  // namespace

const char* describeResponse(std::uint32_t response, std::uint32_t extended)
{
    // Only the two codes together get this text; the same response with another extended code
    // falls through to the table.
    if (response == KORVEX3_RESPONSE_RUNNING && extended == KORVEX3_EXTENDED_RUNNING)
        return "the register is still working on the task: ask again later";
    for (const ResponseWords& row : kResponses)
        if (row.response == response)
            return row.words;
    // A code outside the table, such as 7 or 99, lands here.
    return "unknown response code";
}

const char* describeExtended(std::uint32_t extended)
{
    // Zero means the reply carries no extended code.
    if (extended == 0)
        return "none";
    return extended == KORVEX3_EXTENDED_RUNNING ? "the task is still being worked on" : "unknown extended code";
}

// A copy of every row, in table order.
std::vector<ResponseWords> responseCodes() { return {kResponses.begin(), kResponses.end()}; }

}  // namespace korvex
