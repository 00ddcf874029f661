/*
 * Builds the scripted session that the trace tests record, dissect and replay. A fixed list of
 * steps each calls one library entry point on an open handle and renders the result, task id and
 * output text as one line. runSession() opens the given address, runs every step in list order and
 * returns the lines, so two runs can be compared line by line. The step builders wrap the
 * library's four call shapes, so each step needs only its request names, its function and its JSON
 * input.
 */
#include "trace/trace_session.h"

#include "korvex3/korvex3.h"

namespace trace_tests {
namespace {

// Passed as the timeout to every call of the session, the open included.
constexpr korvex3_u16 kTimeout = 3000;

// Gives "result task N text", with "(null)" for a null output. The session test finds the JSON at
// the first space after "task ", so the task number must stay one token ahead of the text.
std::string outcome(int result, const char* out, korvex3_u32 task = 0)
{
    return std::to_string(result) + " task " + std::to_string(task) + " " + (out ? out : "(null)");
}

using Plain = int (*)(int, korvex3_u16, const char*&);
using WithJson = int (*)(int, korvex3_u16, const char*, const char*&);
using Counted = int (*)(int, korvex3_u16, korvex3_u32&, const char*, const char*&);
using CountedBare = int (*)(int, korvex3_u16, korvex3_u32&, const char*&);

SessionStep plain(const char* name, Plain function)
{
    return {{name}, [=](int handle) {
                const char* out = nullptr;
                return outcome(function(handle, kTimeout, out), out);
            }};
}

SessionStep withJson(std::vector<std::string> names, WithJson function, std::string json)
{
    // The closure copies the function pointer and the JSON string, so json.c_str() points into the
    // closure's own copy on every call of the step.
    return {std::move(names), [=](int handle) {
                const char* out = nullptr;
                return outcome(function(handle, kTimeout, json.c_str(), out), out);
            }};
}

SessionStep counted(std::vector<std::string> names, Counted function, std::string json)
{
    return {std::move(names), [=](int handle) {
                const char* out = nullptr;
                // Starts at 0, so a call that leaves it untouched is recorded as task 0.
                korvex3_u32 task = 0;
                const int result = function(handle, kTimeout, task, json.c_str(), out);
                return outcome(result, out, task);
            }};
}

SessionStep countedBare(const char* name, CountedBare function)
{
    return {{name}, [=](int handle) {
                const char* out = nullptr;
                korvex3_u32 task = 0;
                const int result = function(handle, kTimeout, task, out);
                return outcome(result, out, task);
            }};
}

// Members without braces, spliced into open-doc and set-client-info. The masked-trace test checks
// that these buyer values are absent from the recording.
std::string buyer()
{
    return std::string(R"("client_contact":")") + kBuyerContact + R"(","client_name":")" + kBuyerName +
           R"(","client_inn":")" + kBuyerInn + '"';
}

}  // namespace

const std::vector<SessionStep>& sessionSteps()
{
    // Built once on first use and kept for the rest of the program. A name list holds every
    // request one step sends: registration sends begin-registration, add-reg-item and register,
    // and import sends import-doc and import-next. The dissection must name each one. A second
    // open-doc without a buyer is there for cancel-doc, and reset comes last, after exit.
    static const std::vector<SessionStep> steps = {
        plain("info", korvex3_get_info),
        plain("state", korvex3_get_state),
        plain("fdstate", korvex3_get_fdstate),
        counted({"begin-registration", "add-reg-item", "register"}, korvex3_fremu_registration,
                R"({"company_name":"ИП Иванов","sale_address":"г. Тверь, ул. Советская, 5",)"
                R"("fns_site":"www.nalog.gov.ru","regnum":"0000000002054321","company_inn":"7700000009",)"
                R"("taxcode":2,"fd_mode":0})"),
        plain("enter", korvex3_fremu_enter),
        withJson({"keep-alive"}, korvex3_fremu_keep_alive, "{}"),
        withJson({"set-datetime"}, korvex3_set_datetime, R"({"date_time":1900000000})"),
        counted({"open-shift"}, korvex3_fremu_open_shift, R"({"user_id":1,"user_name":"Иванова"})"),
        counted({"open-doc"}, korvex3_fremu_open_doc, R"({"doc_kind":1,"user_id":1,)" + buyer() + "}"),
        counted({"add-item"}, korvex3_fremu_add_item,
                R"({"dept_id":1,"tax_id":1,"price":1000000,"quant":10000,"intcode":"M1","name":"Молоко"})"),
        counted({"set-agent"}, korvex3_fremu_set_agent, R"({"agent":1})"),
        counted({"set-client-info"}, korvex3_fremu_set_client_info, "{" + buyer() + "}"),
        counted({"set-industry-props"}, korvex3_fremu_set_industry_props, R"({"foiv_ident":1})"),
        counted({"query-marking"}, korvex3_fremu_query_marking, R"({"mark_stamp":"0104","mark_status":1,"quant":1})"),
        counted({"add-text"}, korvex3_fremu_add_text, R"({"text_type":1,"text":"Спасибо"})"),
        counted({"add-footer"}, korvex3_fremu_add_footer, R"({"text_type":1,"text":"До свидания"})"),
        counted({"close-doc"}, korvex3_fremu_close_doc, R"({"cash":1000000})"),
        {{"query"}, [](int handle) {
             // query takes a bare number rather than JSON and gives back no task, so it needs its
             // own lambda.
             const char* out = nullptr;
             return outcome(korvex3_fremu_query(handle, kTimeout, 4, out), out);
         }},
        counted({"print"}, korvex3_fremu_print, R"({"text":"Чек"})"),
        counted({"print-doc"}, korvex3_fremu_print_doc, R"({"fd_number":2})"),
        withJson({"get-fd"}, korvex3_get_fd, R"({"fd_doc_id":2})"),
        withJson({"fdtag"}, korvex3_get_fdtag, R"({"fd_doc_id":2,"fd_tag":1020})"),
        withJson({"import-doc", "import-next"}, korvex3_import_doc, R"({"fd_doc_id":2})"),
        counted({"open-doc"}, korvex3_fremu_open_doc, R"({"doc_kind":1,"user_id":1})"),
        countedBare("cancel-doc", korvex3_fremu_cancel_doc),
        countedBare("report-x", korvex3_fremu_report_x),
        countedBare("report-state", korvex3_fremu_report_state),
        plain("get-money", korvex3_fremu_get_money),
        withJson({"write-goods"}, korvex3_write_goods,
                 R"({"list":[{"goods_id":1,"name":"Хлеб","intcode":"B2","item_attr":1,"dept_id":1,"price":45000}]})"),
        withJson({"read-goods"}, korvex3_read_goods, R"({"list":[{"goods_id":1}]})"),
        withJson({"delete-goods"}, korvex3_delete_goods, R"({"list":[{"goods_id":1}]})"),
        counted({"close-shift"}, korvex3_fremu_close_shift, R"({"user_id":1,"user_name":"Иванова"})"),
        plain("exit", korvex3_fremu_exit),
        {{"reset"}, [](int handle) { return outcome(korvex3_reset(handle, kTimeout), nullptr); }},
    };
    return steps;
}

std::vector<std::string> runSession(const std::string& address)
{
    std::vector<std::string> outputs;
    const char* out = nullptr;
    const int handle = korvex3_open(address.c_str(), kTimeout, out);
    // A successful open is recorded as 0 rather than the handle, so the handle's number stays out
    // of outputs that replays compare byte for byte. A failed open keeps its code and ends the
    // session with that single line.
    outputs.push_back(outcome(handle > 0 ? 0 : handle, out));
    if (handle <= 0)
        return outputs;
    // Steps run in list order on the one handle; each adds exactly one line.
    for (const SessionStep& step : sessionSteps())
        outputs.push_back(step.call(handle));
    korvex3_close(handle);
    return outputs;
}

}  // namespace trace_tests
