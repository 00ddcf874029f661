// Protocol traces for the host: the process-wide one, one per handle, the masking, and reading
// a trace back with the protocol's vocabulary.
#include <cstdlib>
#include <string>

#include "api/connections.h"
#include "korvex3/korvex3.h"
#include "link/protocol_tables.h"
#include "link/trace.h"
#include "link/trace_json.h"

namespace {

// KORVEX3_TRACE names the process-wide trace for hosts that cannot be changed; read once, as
// the library is loaded.
const bool kTraceFromEnvironment = [] {
    const char* path = std::getenv("KORVEX3_TRACE");
    return path && *path && korvex::trace::setProcessTrace(path);
}();

}  // namespace

KORVEX3_API int korvex3_set_trace(const char* path)
{
    return korvex::trace::setProcessTrace(path) ? korvex3::kOk : korvex3::kInvalidFields;
}

KORVEX3_API int korvex3_set_handle_trace(int handle, const char* path)
{
    if (!korvex::connections::find(handle))
        return korvex3::kNoHandle;
    return korvex::trace::setHandleTrace(handle, path) ? korvex3::kOk : korvex3::kInvalidFields;
}

KORVEX3_API int korvex3_set_trace_mask(int on)
{
    if (on != 0 && on != 1)
        return korvex3::kInvalidFields;
    korvex::trace::setMasked(on == 1);
    return korvex3::kOk;
}

KORVEX3_API int korvex3_read_trace(const char* path, korvex3_trace_taker take, void* user, const char*& error)
{
    // No handle owns this text: the calling thread keeps it until its next reading.
    thread_local std::string reason;
    reason.clear();
    error = reason.c_str();
    if (!path || !*path || !take) {
        reason = !take ? "no function to take the frames" : "no trace file named";
        error = reason.c_str();
        return korvex3::kInvalidFields;
    }
    const bool read = korvex::trace::readTraceJson(
        path, [&](const Json& frame) { return take(user, korvex::compact(frame).c_str()) == 0; }, reason);
    error = reason.c_str();
    return read ? korvex3::kOk : korvex3::kInvalidFields;
}

KORVEX3_API const char* korvex3_protocol_tables(void)
{
    static const std::string tables = korvex::compact(korvex::protocolTables());
    return tables.c_str();
}
