// Plain functions for long-lived hosts: the task-id counter set, handed-out texts freed, and
// result codes in words.
#include "api/connections.h"
#include "korvex3/korvex3.h"

KORVEX3_API const char* korvex3_describe(int code) { return korvex3::describe(code); }

KORVEX3_API int korvex3_set_next_task(int handle, korvex3_u32 next)
{
    const korvex::connections::Record record = korvex::connections::find(handle);
    if (!record)
        return korvex3::kNoHandle;
    if (next == 0)
        return korvex3::kInvalidFields;
    record->nextTaskId.store(int(next));
    return korvex3::kOk;
}

KORVEX3_API int korvex3_free_texts(int handle)
{
    const korvex::connections::Record record = korvex::connections::find(handle);
    if (!record)
        return korvex3::kNoHandle;
    for (const char* text : record->strings)
        delete[] text;
    record->strings.clear();
    return korvex3::kOk;
}
