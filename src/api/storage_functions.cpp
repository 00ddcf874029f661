// Exported functions of the fiscal drive and the goods database.
#include "api/device_call.h"
#include "commands/fiscal/command_get_fd.h"
#include "commands/fiscal/command_get_fd_state.h"
#include "commands/fiscal/command_get_fd_tag.h"
#include "commands/goods/command_delete_goods.h"
#include "commands/goods/command_read_goods.h"
#include "commands/goods/command_write_goods.h"
#include "korvex3/korvex3.h"

using korvex::api::plain;

// Fiscal drive reads take no task id; get_fd and get_fdtag pass the caller's json on.
KORVEX3_API int korvex3_get_fd(int handle, korvex3_u16 timeout, const char* json, const char*& out)
{
    return plain<CommandGetFd>(__func__, handle, timeout, json, out);
}

// No request text: json goes as nullptr.
KORVEX3_API int korvex3_get_fdstate(int handle, korvex3_u16 timeout, const char*& out)
{
    return plain<CommandGetFdState>(__func__, handle, timeout, nullptr, out);
}

// The tag request travels in the caller's json.
KORVEX3_API int korvex3_get_fdtag(int handle, korvex3_u16 timeout, const char* json, const char*& out)
{
    return plain<CommandGetFdTag>(__func__, handle, timeout, json, out);
}

// Goods calls pass json to their command; responses 40 to 43 describe goods record replies, and 43
// asks to read the rest by range.
KORVEX3_API int korvex3_read_goods(int handle, korvex3_u16 timeout, const char* json, const char*& out)
{
    return plain<CommandReadGoods>(__func__, handle, timeout, json, out);
}

// Writes the goods record given in json, with no task id.
KORVEX3_API int korvex3_write_goods(int handle, korvex3_u16 timeout, const char* json, const char*& out)
{
    return plain<CommandWriteGoods>(__func__, handle, timeout, json, out);
}

KORVEX3_API int korvex3_delete_goods(int handle, korvex3_u16 timeout, const char* json, const char*& out)
{
    // Deletes the goods record named in json.
    return plain<CommandDeleteGoods>(__func__, handle, timeout, json, out);
}
