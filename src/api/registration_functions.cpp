// Exported function of the registration sequence.
#include "api/connections.h"
#include "korvex3/korvex3.h"
#include "link/trace.h"
#include "registration/registration.h"

// Unlike the other calls with a task id, this one goes straight to registration() with the record
// and its port.
KORVEX3_API int korvex3_fremu_registration(int handle, korvex3_u16 timeout, korvex3_u32& taskId, const char* json,
                                           const char*& out)
{
    const korvex::connections::Record record = korvex::connections::find(handle);
    if (!record)
        return korvex3::kNoHandle;
    // The trace scope lasts until the return, so it covers the whole registration sequence.
    const korvex::trace::HandleScope traced(handle);
    return registration(record.get(), record->port, timeout, taskId, json, out);
}
