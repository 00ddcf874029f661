#pragma once
// libkorvex3: the plain functions a host program calls to drive a Korvex fiscal register.
//
// Every device function takes a handle from korvex3_open and a reply time-out in
// milliseconds, returns a result code (0 success, negative: a library failure, see
// korvex3/result_codes.h) and hands out a UTF-8 JSON text through `out`. Texts handed out
// belong to the connection and stay valid until korvex3_close (or korvex3_free_texts) of that
// handle; never free them yourself.
// The register's own verdict is the "response" member of that text, with result 0.
//
// One call at a time per handle; calls on different handles may run on different threads.
//
// The header compiles as C11 and as C++. An out-parameter is a reference in C++ and a pointer
// in C (KORVEX3_OUT): on Linux, whose C++ ABI passes a reference exactly as a pointer, both
// declare the same functions; foreign-function layers bind them as pointers.

#include <stdint.h>

#include "korvex3/result_codes.h"

#ifdef __cplusplus
#define KORVEX3_API extern "C" __attribute__((visibility("default")))
#define KORVEX3_OUT(type) type&
#else
#define KORVEX3_API __attribute__((visibility("default")))
#define KORVEX3_OUT(type) type*
#endif

typedef uint16_t korvex3_u16;
typedef uint32_t korvex3_u32;

#ifdef __cplusplus
// These two have C++ linkage (mangled names), so C hosts do not see them.
// Prepares the log once per process (level off until the host raises the shared logger).
__attribute__((visibility("default"))) void korvex3_initialize();
// Does nothing; present for symmetry with korvex3_initialize.
__attribute__((visibility("default"))) void korvex3_finalize();
#endif
KORVEX3_API void korvex3_version(KORVEX3_OUT(int) major, KORVEX3_OUT(int) minor, KORVEX3_OUT(int) build, KORVEX3_OUT(int) revision);

// For hosts that are not C++ (they reach neither korvex3_initialize nor spdlog).
#define KORVEX3_LOG_OFF 0    // no records: the level after korvex3_initialize
#define KORVEX3_LOG_DEBUG 1  // every record (the library writes all its records at debug level)
// Sets the log's level, preparing the log first as korvex3_initialize does; 0, or -8 for another level.
KORVEX3_API int korvex3_set_log_level(int level);
// The log file's full path (UTF-8), or "" when its folder is missing and nothing is written;
// prepares the log first. The text belongs to the library and stays valid until the process ends.
KORVEX3_API const char* korvex3_log_path(void);
// A result code in words (static text), as korvex3::describe gives it.
KORVEX3_API const char* korvex3_describe(int code);

// Protocol traces: every frame sent and received, as pcapng for Wireshark, tshark and
// `korvex3 trace show`. `path` may hold strftime fields ("%Y-%m-%d": a new file each day);
// files are created with mode 0600 and appended to. The environment variable KORVEX3_TRACE,
// read once when the library is loaded, starts the process-wide trace the same way.
// Starts (path) or stops (NULL or "") the trace of every call; 0, or -8 when the file cannot
// be created (the earlier trace stays).
KORVEX3_API int korvex3_set_trace(const char* path);
// The same for the calls on one handle only (korvex3_close stops it); -1 when it is not open.
KORVEX3_API int korvex3_set_handle_trace(int handle, const char* path);
// 1: the buyer's phone or e-mail, name and taxpayer number are written as asterisks in every
// trace from now on; 0: as sent. 0, or -8 for another value.
KORVEX3_API int korvex3_set_trace_mask(int on);

// Reads a trace back (docs/reference/korvex3_read_trace.md): each frame of the pcapng file at
// `path`, in file order, handed to `take` as a JSON text that is valid during that call only
// ({"time_us", "handle", "direction", "from", "to", "command", "name", "intact", "items", ...}).
// A non-zero return from `take` stops the reading. 0 when the file was read; -8 with `error` the
// reason in words when it cannot be read or is not pcapng (the frames before that were handed
// out). `error` belongs to the calling thread and stays valid until its next reading.
typedef int (*korvex3_trace_taker)(void* user, const char* frame);
KORVEX3_API int korvex3_read_trace(const char* path, korvex3_trace_taker take, void* user, KORVEX3_OUT(const char*) error);
// The protocol's vocabulary for programs that decode frames themselves (static JSON text):
// {"tags": [{"tag", "name", "type", "date"}], "commands": [{"code", "name"}], "responses":
// [{"response", "words"}], "extended": [{"extended", "words"}], "code_pages": {"CP1251": [...],
// "CP866": [...]}} (docs/reference/korvex3_protocol_tables.md).
KORVEX3_API const char* korvex3_protocol_tables(void);

// The register's own verdict, the "response" and "extended" members of a result text.
#define KORVEX3_RESPONSE_RUNNING 3       // with KORVEX3_EXTENDED_RUNNING: the task is not finished yet
#define KORVEX3_EXTENDED_RUNNING 103
#define KORVEX3_RESPONSE_NOT_IN_EMULATION 10  // a receipt command outside the emulation mode
#define KORVEX3_RESPONSE_UNKNOWN_TASK 20      // the status query names a task the register does not know
// The register's answer in words (static text), with what to do where there is something to do:
// "the command needs an open shift: open a shift" for response 12.
KORVEX3_API const char* korvex3_describe_response(korvex3_u32 response, korvex3_u32 extended);

// The name the tool's subcommand and korvex3d's `/calls/{name}` give an exported device function
// ("korvex3_get_info" -> "info"): static text, or null for a name that is not a device function.
KORVEX3_API const char* korvex3_call_name(const char* exported);

// Connections. korvex3_open returns a positive handle, or a negative result code.
KORVEX3_API int korvex3_open(const char* address, korvex3_u16 timeout, KORVEX3_OUT(const char*) out);
KORVEX3_API int korvex3_close(int handle);
// The next call on the handle that takes a task id gets `next`, then next + 1, ...: a host that
// restarts continues after the ids it already filed. 0, -1 (not open), or -8 when next is 0.
KORVEX3_API int korvex3_set_next_task(int handle, korvex3_u32 next);
// The task ids one korvex3_fremu_registration takes from the counter, at most: a host that keeps
// its own numbering (korvex3_set_next_task) moves on by this many after a registration.
#define KORVEX3_REGISTRATION_TASKS 16
// Frees every text handed out for the handle so far (each becomes invalid), so a long-lived host
// keeps its memory flat without closing. 0, or -1 when the handle is not open.
KORVEX3_API int korvex3_free_texts(int handle);

// Identity, state and mode control.
KORVEX3_API int korvex3_get_info(int handle, korvex3_u16 timeout, KORVEX3_OUT(const char*) out);
KORVEX3_API int korvex3_get_state(int handle, korvex3_u16 timeout, KORVEX3_OUT(const char*) out);
KORVEX3_API int korvex3_fremu_enter(int handle, korvex3_u16 timeout, KORVEX3_OUT(const char*) out);
KORVEX3_API int korvex3_fremu_exit(int handle, korvex3_u16 timeout, KORVEX3_OUT(const char*) out);
KORVEX3_API int korvex3_fremu_keep_alive(int handle, korvex3_u16 timeout, const char* json, KORVEX3_OUT(const char*) out);
KORVEX3_API int korvex3_reset(int handle, korvex3_u16 timeout);
KORVEX3_API int korvex3_fremu_reset(int handle, korvex3_u16 timeout);
KORVEX3_API int korvex3_fremu_query(int handle, korvex3_u16 timeout, korvex3_u32 task, KORVEX3_OUT(const char*) out);
// Follows `task` with the status query until the register has finished it: a query every
// `pause` ms (none starts after `deadline` ms from the call), ended early by
// KORVEX3_FOLLOW_FAILURES failed queries in a row. 0 with `out` the register's last answer: 0/0
// finished, KORVEX3_RESPONSE_RUNNING/KORVEX3_EXTENDED_RUNNING when the deadline came first, any
// other response the task failed; or the last failed query's code with `out` null.
#define KORVEX3_FOLLOW_FAILURES 3
KORVEX3_API int korvex3_follow_task(int handle, korvex3_u16 timeout, korvex3_u32 task, korvex3_u32 deadline, korvex3_u32 pause, KORVEX3_OUT(const char*) out);

// Receipt cycle; taskId receives the task id when the request went out in full, else 0.
KORVEX3_API int korvex3_fremu_open_shift(int handle, korvex3_u16 timeout, KORVEX3_OUT(korvex3_u32) taskId, const char* json, KORVEX3_OUT(const char*) out);
KORVEX3_API int korvex3_fremu_close_shift(int handle, korvex3_u16 timeout, KORVEX3_OUT(korvex3_u32) taskId, const char* json, KORVEX3_OUT(const char*) out);
KORVEX3_API int korvex3_fremu_open_doc(int handle, korvex3_u16 timeout, KORVEX3_OUT(korvex3_u32) taskId, const char* json, KORVEX3_OUT(const char*) out);
KORVEX3_API int korvex3_fremu_close_doc(int handle, korvex3_u16 timeout, KORVEX3_OUT(korvex3_u32) taskId, const char* json, KORVEX3_OUT(const char*) out);
KORVEX3_API int korvex3_fremu_cancel_doc(int handle, korvex3_u16 timeout, KORVEX3_OUT(korvex3_u32) taskId, KORVEX3_OUT(const char*) out);
KORVEX3_API int korvex3_fremu_add_item(int handle, korvex3_u16 timeout, KORVEX3_OUT(korvex3_u32) taskId, const char* json, KORVEX3_OUT(const char*) out);
KORVEX3_API int korvex3_fremu_set_agent(int handle, korvex3_u16 timeout, KORVEX3_OUT(korvex3_u32) taskId, const char* json, KORVEX3_OUT(const char*) out);
KORVEX3_API int korvex3_fremu_set_client_info(int handle, korvex3_u16 timeout, KORVEX3_OUT(korvex3_u32) taskId, const char* json, KORVEX3_OUT(const char*) out);
KORVEX3_API int korvex3_fremu_set_industry_props(int handle, korvex3_u16 timeout, KORVEX3_OUT(korvex3_u32) taskId, const char* json, KORVEX3_OUT(const char*) out);
KORVEX3_API int korvex3_fremu_query_marking(int handle, korvex3_u16 timeout, KORVEX3_OUT(korvex3_u32) taskId, const char* json, KORVEX3_OUT(const char*) out);
KORVEX3_API int korvex3_fremu_add_text(int handle, korvex3_u16 timeout, KORVEX3_OUT(korvex3_u32) taskId, const char* json, KORVEX3_OUT(const char*) out);
KORVEX3_API int korvex3_fremu_add_footer(int handle, korvex3_u16 timeout, KORVEX3_OUT(korvex3_u32) taskId, const char* json, KORVEX3_OUT(const char*) out);
KORVEX3_API int korvex3_fremu_print(int handle, korvex3_u16 timeout, KORVEX3_OUT(korvex3_u32) taskId, const char* json, KORVEX3_OUT(const char*) out);
KORVEX3_API int korvex3_fremu_print_doc(int handle, korvex3_u16 timeout, KORVEX3_OUT(korvex3_u32) taskId, const char* json, KORVEX3_OUT(const char*) out);

// A receipt document checked before anything is sent ({"operator", "items", "payments", ...}:
// docs/reference/korvex3_check_receipt.md): 0, or -8 with `out` the JSON array of the refused
// members' paths (["items[0].price"]). Nothing is sent; `out` belongs to the calling thread and
// stays valid until its next korvex3_check_receipt.
KORVEX3_API int korvex3_check_receipt(const char* json, KORVEX3_OUT(const char*) out);

// The receipt engine: a whole receipt from one checked document (docs/reference/korvex3_receipt_run.md).
// The steps it reports to its observer:
#define KORVEX3_STEP_OPEN_DOC 1
#define KORVEX3_STEP_ADD_ITEM 2    // `index` is the item's place in "items", from 0
#define KORVEX3_STEP_ADD_TEXT 3    // `index` is the line's place in "texts", from 0
#define KORVEX3_STEP_CLOSE_DOC 4
#define KORVEX3_STEP_FOLLOW 5      // the closing's task followed with the status query
#define KORVEX3_STEP_CANCEL_DOC 6
#define KORVEX3_STEP_ENTER 7       // the emulation mode entered again (the register answered 10)
#define KORVEX3_STEP_READ_DRIVE 8  // the fiscal drive's state: its last document before a closing
#define KORVEX3_STEP_READ_DOCUMENT 9  // one fiscal document read to prove what became of a closing

typedef struct korvex3_receipt_step {
    int step;              // KORVEX3_STEP_*
    int index;             // see the items and texts above; 0 otherwise
    korvex3_u32 task;      // the task id the step carries (0: none); fixed before it goes out
    // Filled for the observer's `after` only:
    int result;            // the step's result code
    korvex3_u32 response;  // the register's verdict (result 0)
    korvex3_u32 extended;
    const char* text;      // the result text, or null; valid until the handle's texts are freed
    korvex3_u32 last_document;  // KORVEX3_STEP_READ_DRIVE: the fiscal drive's last document number
} korvex3_receipt_step;

typedef struct korvex3_receipt_observer {
    void* user;  // handed to both functions
    // Told before each step goes out (either may be null). A non-zero return stops the receipt
    // at once: that step is not sent, nor anything after it.
    int (*before)(void* user, const korvex3_receipt_step* step);
    // Told after each step that went out, with its outcome.
    void (*after)(void* user, const korvex3_receipt_step* step);
} korvex3_receipt_observer;

// Runs the receipt `json` (a document as korvex3_check_receipt takes it): open-doc, the items,
// the texts, close-doc, then the closing's task followed for at most `deadline` ms. -1, -8 with
// `out` the refused paths (nothing sent), else 0 with `out` the outcome: {"outcome":
// "fiscalised"|"failed"|"unknown"|"stopped", ...} (the reference page lists its members).
KORVEX3_API int korvex3_receipt_run(int handle, korvex3_u16 timeout, const char* json, korvex3_u32 deadline, const korvex3_receipt_observer* observer, KORVEX3_OUT(const char*) out);
// Settles a receipt left in flight by a crash: `json` is what the caller journaled,
// {"document":{...},"step":"open-doc"|"add-item"|"add-text"|"close-doc","task_id":n,
// "last_document":n,"sent_at":seconds}. A document left open is cancelled; a closing is
// resolved by the status query, or proved from the fiscal drive when the register no longer
// knows its task. Returns and `out` as korvex3_receipt_run.
KORVEX3_API int korvex3_receipt_settle(int handle, korvex3_u16 timeout, const char* json, korvex3_u32 deadline, const korvex3_receipt_observer* observer, KORVEX3_OUT(const char*) out);

// Fiscal drive and goods.
KORVEX3_API int korvex3_get_fd(int handle, korvex3_u16 timeout, const char* json, KORVEX3_OUT(const char*) out);
KORVEX3_API int korvex3_get_fdstate(int handle, korvex3_u16 timeout, KORVEX3_OUT(const char*) out);
KORVEX3_API int korvex3_get_fdtag(int handle, korvex3_u16 timeout, const char* json, KORVEX3_OUT(const char*) out);
KORVEX3_API int korvex3_read_goods(int handle, korvex3_u16 timeout, const char* json, KORVEX3_OUT(const char*) out);
KORVEX3_API int korvex3_write_goods(int handle, korvex3_u16 timeout, const char* json, KORVEX3_OUT(const char*) out);
KORVEX3_API int korvex3_delete_goods(int handle, korvex3_u16 timeout, const char* json, KORVEX3_OUT(const char*) out);

// Reports, archive and clock.
KORVEX3_API int korvex3_fremu_report_x(int handle, korvex3_u16 timeout, KORVEX3_OUT(korvex3_u32) taskId, KORVEX3_OUT(const char*) out);
KORVEX3_API int korvex3_fremu_report_xe(int handle, korvex3_u16 timeout, KORVEX3_OUT(korvex3_u32) taskId, const char* json, KORVEX3_OUT(const char*) out);
KORVEX3_API int korvex3_fremu_report_state(int handle, korvex3_u16 timeout, KORVEX3_OUT(korvex3_u32) taskId, KORVEX3_OUT(const char*) out);
KORVEX3_API int korvex3_fremu_get_money(int handle, korvex3_u16 timeout, KORVEX3_OUT(const char*) out);
KORVEX3_API int korvex3_fremu_close_archive(int handle, korvex3_u16 timeout, KORVEX3_OUT(korvex3_u32) taskId, const char* json, KORVEX3_OUT(const char*) out);
KORVEX3_API int korvex3_set_datetime(int handle, korvex3_u16 timeout, const char* json, KORVEX3_OUT(const char*) out);

// Document import (UTF-8 texts, or \uXXXX-escaped texts for import_doc2) and registration.
KORVEX3_API int korvex3_import_doc(int handle, korvex3_u16 timeout, const char* json, KORVEX3_OUT(const char*) out);
KORVEX3_API int korvex3_import_doc2(int handle, korvex3_u16 timeout, const char* json, KORVEX3_OUT(const char*) out);
KORVEX3_API int korvex3_fremu_registration(int handle, korvex3_u16 timeout, KORVEX3_OUT(korvex3_u32) taskId, const char* json, KORVEX3_OUT(const char*) out);
