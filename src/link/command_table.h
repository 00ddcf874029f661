#pragma once
// Every register command once: its code, its class, the exported function that runs it, the
// tool's name for that function, when the function hands its text out and where its task id
// comes from. The exported functions, the tool's help and dispatch, the request-building fuzz
// target and the tests read it. Commands that only run inside the library (the configuration
// reader, the registration steps, the import's next piece) have no function and no tool name.
// Class names are tokens here, so a reader that includes the command headers can expand them.

#include <stdexcept>
#include <string_view>

#include "link/record_call.h"

// X(code, class, exported function, tool name, out rule, task kind)
#define KORVEX_COMMAND_TABLE(X)                                                                           \
    X(1, CommandGetInfo, "korvex3_get_info", "info", OnSuccess, None)                                     \
    X(6, CommandGetState, "korvex3_get_state", "state", OnSuccess, None)                                  \
    X(7, CommandReadConfig, "", "", OnSuccess, None)                                                      \
    X(15, CommandReset, "korvex3_reset", "reset", OnSuccess, None)                                        \
    X(18, CommandSetDateTime, "korvex3_set_datetime", "set-datetime", OnSuccess, None)                    \
    X(102, CommandGetFd, "korvex3_get_fd", "get-fd", WhenPresent, None)                                   \
    X(104, CommandGetFdState, "korvex3_get_fdstate", "fdstate", OnSuccess, None)                          \
    X(105, CommandGetFdTag, "korvex3_get_fdtag", "fdtag", WhenPresent, None)                              \
    X(201, CommandEnter, "korvex3_fremu_enter", "enter", OnSuccess, None)                                 \
    X(202, CommandExit, "korvex3_fremu_exit", "exit", OnSuccess, None)                                    \
    X(203, CommandOpenShift, "korvex3_fremu_open_shift", "open-shift", WhenPresentElseResult, Counter)    \
    X(204, CommandCloseShift, "korvex3_fremu_close_shift", "close-shift", WhenPresent, Counter)           \
    X(205, CommandOpenDoc, "korvex3_fremu_open_doc", "open-doc", WhenPresent, Counter)                    \
    X(206, CommandAddItem, "korvex3_fremu_add_item", "add-item", WhenPresent, Counter)                    \
    X(207, CommandCancelDoc, "korvex3_fremu_cancel_doc", "cancel-doc", OnSuccess, Counter)                \
    X(208, CommandReportX, "korvex3_fremu_report_x", "report-x", OnSuccess, Counter)                      \
    X(208, CommandReportX, "korvex3_fremu_report_xe", "report-xe", OnSuccess, Counter)                    \
    X(209, CommandCloseDoc, "korvex3_fremu_close_doc", "close-doc", OnSuccess, Counter)                   \
    X(210, CommandGetMoney, "korvex3_fremu_get_money", "get-money", OnSuccess, None)                      \
    X(211, CommandPrint, "korvex3_fremu_print", "print", WhenPresent, Counter)                            \
    X(212, CommandQuery, "korvex3_fremu_query", "query", OnSuccess, Fixed)                                \
    X(213, CommandSetAgent, "korvex3_fremu_set_agent", "set-agent", WhenPresent, Counter)                 \
    X(214, CommandReportState, "korvex3_fremu_report_state", "report-state", OnSuccess, Counter)          \
    X(215, CommandBeginRegistration, "", "", OnSuccess, Counter)                                          \
    X(216, CommandAddRegItem, "", "", OnSuccess, Counter)                                                 \
    X(217, CommandRegistration, "korvex3_fremu_registration", "register", OnSuccess, Counter)             \
    X(218, CommandAddText, "korvex3_fremu_add_text", "add-text", WhenPresent, Counter)                    \
    X(219, CommandCloseArchive, "korvex3_fremu_close_archive", "close-archive", OnSuccess, Counter)       \
    X(220, CommandPrintDoc, "korvex3_fremu_print_doc", "print-doc", OnSuccess, Counter)                   \
    X(223, CommandFremuReset, "korvex3_fremu_reset", "fremu-reset", OnSuccess, None)                      \
    X(224, CommandKeepAlive, "korvex3_fremu_keep_alive", "keep-alive", OnSuccess, None)                   \
    X(225, CommandAddFooter, "korvex3_fremu_add_footer", "add-footer", WhenPresent, Counter)              \
    X(226, CommandSetIndProps, "korvex3_fremu_set_industry_props", "set-industry-props", WhenPresent,     \
      Counter)                                                                                            \
    X(227, CommandSetClientInfo, "korvex3_fremu_set_client_info", "set-client-info", WhenPresent, Counter) \
    X(228, CommandQueryMarking, "korvex3_fremu_query_marking", "query-marking", OnSuccess, Counter)       \
    X(401, CommandReadGoods, "korvex3_read_goods", "read-goods", WhenPresent, None)                       \
    X(402, CommandWriteGoods, "korvex3_write_goods", "write-goods", WhenPresent, None)                    \
    X(403, CommandDeleteGoods, "korvex3_delete_goods", "delete-goods", WhenPresent, None)                 \
    X(404, CommandImport, "korvex3_import_doc", "import-doc", OnSuccess, None)                            \
    X(404, CommandImport, "korvex3_import_doc2", "import-doc2", OnSuccess, None)                          \
    X(405, CommandImport, "", "", OnSuccess, None)

namespace korvex {

struct CommandRow {
    quint16 code;
    std::string_view className;
    std::string_view exported;  // empty: run only from inside the library
    std::string_view tool;
    Out out;
    Task task;
};

#define KORVEX_COMMAND_ROW(code, Class, exported, tool, out, task) \
    CommandRow{code, #Class, exported, tool, Out::out, Task::task},
inline constexpr CommandRow kCommandTable[] = {KORVEX_COMMAND_TABLE(KORVEX_COMMAND_ROW)};
#undef KORVEX_COMMAND_ROW

// The row of an exported function; null for a name the table lacks.
constexpr const CommandRow* commandOfFunction(std::string_view exported)
{
    for (const CommandRow& row : kCommandTable)
        if (!exported.empty() && row.exported == exported)
            return &row;
    return nullptr;
}

// The code of a class's requests; `nth` picks among the distinct codes of a class that sends
// several (the import's first and next piece). Used as a constant, a class the table lacks
// stops the build.
constexpr quint16 codeOf(std::string_view className, int nth = 0)
{
    int seen = 0;
    quint16 last = 0;
    for (const CommandRow& row : kCommandTable) {
        if (row.className != className || row.code == last)
            continue;
        if (seen++ == nth)
            return row.code;
        last = row.code;
    }
    throw std::invalid_argument("no such command in the command table");
}

}  // namespace korvex
