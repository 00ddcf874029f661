#pragma once
// process() of a command whose parse() sets members from a table of reply fields. A command
// that is exactly of its own class, not a class derived from it, has no other parse(): while
// the log is off (parse() writes to it), its envelope is written straight from the reply's
// items, without the JSON value that parse() would build only to be dumped.

#include <typeinfo>

#include "link/command.h"
#include "tlv/reply_members.h"

namespace korvex {

// Sets on `members` exactly the members that the command's parse() sets on its value.
using ReplyFill = void (*)(ReplyMembers& members);

// For `command` of class `own`: the envelope from `fill` when that is the same as the base
// process() with parse(); the base process() itself otherwise, or for a text that the writer
// would write unlike the JSON library.
int processReply(Command& command, const std::type_info& own, ReplyFill fill, bool& more);

// processReply() for a command of class C whose parse() is convertPayload(body, fields).
template <const auto& fields, class C>
int processFields(C& command, bool& more)
{
    return processReply(command, typeid(C), [](ReplyMembers& members) { members.add(fields); }, more);
}

}  // namespace korvex
