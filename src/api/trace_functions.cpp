// Protocol traces for the host: the process-wide one, one per handle, and the masking.
#include <cstdlib>

#include "api/connections.h"
#include "korvex3/korvex3.h"
#include "link/trace.h"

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
