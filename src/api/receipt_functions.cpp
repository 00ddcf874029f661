// Exported functions of the receipt cycle: each takes the next task id of its connection.
#include "api/device_call.h"
#include "commands/document/command_cancel_doc.h"
#include "commands/document/command_close_doc.h"
#include "commands/document/command_open_doc.h"
#include "commands/item/command_add_item.h"
#include "commands/item/command_set_agent.h"
#include "commands/item/command_set_client_info.h"
#include "commands/item/command_set_ind_props.h"
#include "commands/marking/command_query_marking.h"
#include "commands/shift/command_close_shift.h"
#include "commands/shift/command_open_shift.h"
#include "commands/text/command_add_footer.h"
#include "commands/text/command_add_text.h"
#include "commands/text/command_print.h"
#include "commands/text/command_print_doc.h"
#include "korvex3/korvex3.h"

using korvex::api::counted;

// The caller's json goes to the command; taskId is a reference, so the caller's variable can
// receive the task id.
KORVEX3_API int korvex3_fremu_open_shift(int handle, korvex3_u16 timeout, korvex3_u32& taskId, const char* json, const char*& out)
{
    return counted<CommandOpenShift>(__func__, handle, timeout, taskId, json, out);
}

// Same shape as opening a shift, with CommandCloseShift.
KORVEX3_API int korvex3_fremu_close_shift(int handle, korvex3_u16 timeout, korvex3_u32& taskId, const char* json, const char*& out)
{
    return counted<CommandCloseShift>(__func__, handle, timeout, taskId, json, out);
}

// Opens a document; json and taskId are handled as in the shift calls above.
KORVEX3_API int korvex3_fremu_open_doc(int handle, korvex3_u16 timeout, korvex3_u32& taskId, const char* json, const char*& out)
{
    return counted<CommandOpenDoc>(__func__, handle, timeout, taskId, json, out);
}

// Closing takes the caller's json like opening.
KORVEX3_API int korvex3_fremu_close_doc(int handle, korvex3_u16 timeout, korvex3_u32& taskId, const char* json, const char*& out)
{
    return counted<CommandCloseDoc>(__func__, handle, timeout, taskId, json, out);
}

// The only receipt call without request text: json goes as nullptr.
KORVEX3_API int korvex3_fremu_cancel_doc(int handle, korvex3_u16 timeout, korvex3_u32& taskId, const char*& out)
{
    return counted<CommandCancelDoc>(__func__, handle, timeout, taskId, nullptr, out);
}

// Adds an item from the caller's json through counted.
KORVEX3_API int korvex3_fremu_add_item(int handle, korvex3_u16 timeout, korvex3_u32& taskId, const char* json, const char*& out)
{
    return counted<CommandAddItem>(__func__, handle, timeout, taskId, json, out);
}

// Agent data travels in json; the call takes its own task id like the others.
KORVEX3_API int korvex3_fremu_set_agent(int handle, korvex3_u16 timeout, korvex3_u32& taskId, const char* json, const char*& out)
{
    return counted<CommandSetAgent>(__func__, handle, timeout, taskId, json, out);
}

// Client data travels in json.
KORVEX3_API int korvex3_fremu_set_client_info(int handle, korvex3_u16 timeout, korvex3_u32& taskId, const char* json, const char*& out)
{
    return counted<CommandSetClientInfo>(__func__, handle, timeout, taskId, json, out);
}

// Industry properties travel in json to CommandSetIndProps.
KORVEX3_API int korvex3_fremu_set_industry_props(int handle, korvex3_u16 timeout, korvex3_u32& taskId, const char* json, const char*& out)
{
    return counted<CommandSetIndProps>(__func__, handle, timeout, taskId, json, out);
}

// The marking query is counted, so it takes a task id.
KORVEX3_API int korvex3_fremu_query_marking(int handle, korvex3_u16 timeout, korvex3_u32& taskId, const char* json, const char*& out)
{
    return counted<CommandQueryMarking>(__func__, handle, timeout, taskId, json, out);
}

// Text lines travel in json.
KORVEX3_API int korvex3_fremu_add_text(int handle, korvex3_u16 timeout, korvex3_u32& taskId, const char* json, const char*& out)
{
    return counted<CommandAddText>(__func__, handle, timeout, taskId, json, out);
}

// The footer travels in json, kept apart from the text lines above.
KORVEX3_API int korvex3_fremu_add_footer(int handle, korvex3_u16 timeout, korvex3_u32& taskId, const char* json, const char*& out)
{
    return counted<CommandAddFooter>(__func__, handle, timeout, taskId, json, out);
}

// Print takes json and a task id.
KORVEX3_API int korvex3_fremu_print(int handle, korvex3_u16 timeout, korvex3_u32& taskId, const char* json, const char*& out)
{
    return counted<CommandPrint>(__func__, handle, timeout, taskId, json, out);
}

// print_doc uses its own command, CommandPrintDoc, not CommandPrint.
KORVEX3_API int korvex3_fremu_print_doc(int handle, korvex3_u16 timeout, korvex3_u32& taskId, const char* json, const char*& out)
{
    return counted<CommandPrintDoc>(__func__, handle, timeout, taskId, json, out);
}
