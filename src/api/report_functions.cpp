// Exported functions of the reports, the cash total, the archive closing and the clock.
#include "api/device_call.h"
#include "commands/report/command_get_money.h"
#include "commands/report/command_report_state.h"
#include "commands/report/command_report_x.h"
#include "commands/service/command_close_archive.h"
#include "commands/service/command_set_date_time.h"
#include "korvex3/korvex3.h"

using korvex::api::counted;
using korvex::api::plain;

// No request text: json goes as nullptr to CommandReportX.
KORVEX3_API int korvex3_fremu_report_x(int handle, korvex3_u16 timeout, korvex3_u32& taskId, const char*& out)
{
    return counted<CommandReportX>(__func__, handle, timeout, taskId, nullptr, out);
}

// Runs the same CommandReportX as report_x; only the caller's json differs, and both take a task
// id.
KORVEX3_API int korvex3_fremu_report_xe(int handle, korvex3_u16 timeout, korvex3_u32& taskId, const char* json,
                                        const char*& out)
{
    return counted<CommandReportX>(__func__, handle, timeout, taskId, json, out);
}

// The report state takes a task id but no request text.
KORVEX3_API int korvex3_fremu_report_state(int handle, korvex3_u16 timeout, korvex3_u32& taskId, const char*& out)
{
    return counted<CommandReportState>(__func__, handle, timeout, taskId, nullptr, out);
}

// The cash total uses plain, so unlike the reports around it, no task id is taken.
KORVEX3_API int korvex3_fremu_get_money(int handle, korvex3_u16 timeout, const char*& out)
{
    return plain<CommandGetMoney>(__func__, handle, timeout, nullptr, out);
}

// Closing the archive takes the caller's json and a task id.
KORVEX3_API int korvex3_fremu_close_archive(int handle, korvex3_u16 timeout, korvex3_u32& taskId, const char* json,
                                            const char*& out)
{
    return counted<CommandCloseArchive>(__func__, handle, timeout, taskId, json, out);
}

// No task id; per the response table, reply 35 refuses a time before the last fiscal document.
KORVEX3_API int korvex3_set_datetime(int handle, korvex3_u16 timeout, const char* json, const char*& out)
{
    return plain<CommandSetDateTime>(__func__, handle, timeout, json, out);
}
