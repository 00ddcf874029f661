// Exported functions of the identity, state, mode-control and status commands.
#include "api/device_call.h"
#include "commands/device/command_get_info.h"
#include "commands/device/command_get_state.h"
#include "commands/device/command_query.h"
#include "commands/mode/command_enter.h"
#include "commands/mode/command_exit.h"
#include "commands/mode/command_fremu_reset.h"
#include "commands/mode/command_keep_alive.h"
#include "commands/mode/command_reset.h"
#include "korvex3/korvex3.h"

using korvex::api::plain;
using korvex::api::silent;
using korvex::api::withTask;

// Identity is read with no request text, so json goes as nullptr; out is a reference the helper
// can point at the reply.
KORVEX3_API int korvex3_get_info(int handle, korvex3_u16 timeout, const char*& out)
{
    // __func__ hands the helper this function's own exported name, the same kind of name
    // korvex3_call_name accepts.
    return plain<CommandGetInfo>(__func__, handle, timeout, nullptr, out);
}

KORVEX3_API int korvex3_get_state(int handle, korvex3_u16 timeout, const char*& out)
{
    return plain<CommandGetState>(__func__, handle, timeout, nullptr, out);
}

// Plain call with no request text; korvex3_fremu_exit below has the same shape with CommandExit.
KORVEX3_API int korvex3_fremu_enter(int handle, korvex3_u16 timeout, const char*& out)
{
    return plain<CommandEnter>(__func__, handle, timeout, nullptr, out);
}

KORVEX3_API int korvex3_fremu_exit(int handle, korvex3_u16 timeout, const char*& out)
{
    return plain<CommandExit>(__func__, handle, timeout, nullptr, out);
}

// Keep-alive is the only call in this group that passes the caller's json on to its command.
KORVEX3_API int korvex3_fremu_keep_alive(int handle, korvex3_u16 timeout, const char* json, const char*& out)
{
    return plain<CommandKeepAlive>(__func__, handle, timeout, json, out);
}

// silent takes no out parameter, so the caller gets only the result code; korvex3_fremu_reset
// below works the same way.
KORVEX3_API int korvex3_reset(int handle, korvex3_u16 timeout)
{
    return silent<CommandReset>(__func__, handle, timeout);
}

KORVEX3_API int korvex3_fremu_reset(int handle, korvex3_u16 timeout)
{
    return silent<CommandFremuReset>(__func__, handle, timeout);
}

// The task comes from the caller by value, unlike the taskId references of the receipt calls.
KORVEX3_API int korvex3_fremu_query(int handle, korvex3_u16 timeout, korvex3_u32 task, const char*& out)
{
    return withTask<CommandQuery>(__func__, handle, timeout, task, out);
}
