/*
 * Implements the endurance calls. Each run function makes one library call on a handle and returns
 * its code, together with whether the answer carried the data the call exists for; holds checks
 * that by walking a JSON member path. The configuration read and both registration calls look the
 * handle up with korvex::connections::find and drive library entry points on its record. Only the
 * import has a prepare step, which opens a shift so that a fiscal document exists to read.
 */
#include "endurance/calls.h"

#include <initializer_list>

#include "api/connections.h"
#include "commands/config/command_read_config.h"
#include "korvex3/korvex3.h"
#include "registration/registration.h"
#include "tlv/json.h"

namespace endurance {
namespace {

// True when `text` is JSON whose member path holds something other than null or "".
bool holds(const char* text, std::initializer_list<const char*> path)
{
    if (!text)
        return false;
    // Parsing without exceptions turns bad text into a value that is not an object, so the first
    // key check fails. {"data":{"serial":""}} also gives false, through the last check.
    Json value = Json::parse(text, nullptr, false);
    for (const char* key : path) {
        if (!value.is_object() || !value.contains(key))
            return false;
        value = value[key];
    }
    return !value.is_null() && value != "";
}

Outcome getInfo(int handle, quint16 timeout)
{
    const char* out = nullptr;
    const int code = korvex3_get_info(handle, timeout, out);
    return {code, code == korvex3::kOk && holds(out, {"data", "serial"})};
}

Outcome importDoc(int handle, quint16 timeout)
{
    const char* out = nullptr;
    const int code = korvex3_import_doc(handle, timeout, R"({"fd_doc_id":1})", out);
    return {code, code == korvex3::kOk && holds(out, {"data", "fd_doc_type"})};
}

// Document 1 of the fiscal drive: the report of a shift opened in emulation mode.
void openShift(int handle)
{
    const char* out = nullptr;
    korvex3_u32 task = 0;
    // Neither result is checked, and the fixed 3000 ms applies here rather than the short read
    // time-out the suite passes to run.
    korvex3_fremu_enter(handle, 3000, out);
    korvex3_fremu_open_shift(handle, 3000, task, R"({"user_id":1})", out);
}

Outcome readConfig(int handle, quint16 timeout)
{
    const korvex::connections::Record record = korvex::connections::find(handle);
    if (!record)
        return {korvex3::kNoHandle, false};
    CommandReadConfig command(record->host, record->port, record->serial, 1);
    const int code = command.run(timeout, 0, {});
    return {code, code == korvex3::kOk && holds(command.output.constData(), {"config"})};
}

Outcome registrationStep(int handle, quint16)
{
    const korvex::connections::Record record = korvex::connections::find(handle);
    CmdReg reg;
    reg.connection = record.get();
    reg.port = record ? record->port : 0;
    // The short wait limit makes a status that never finishes end after 1500 ms, which keeps the
    // case inside its bound. whole also needs the registration to report completed.
    reg.waitLimit = kStatusWaitLimit;
    const int code = beginRegistration(reg);
    return {code, code == korvex3::kOk && reg.completed};
}

Outcome registrationSequence(int handle, quint16 timeout)
{
    const korvex::connections::Record record = korvex::connections::find(handle);
    if (!record)
        return {korvex3::kNoHandle, false};
    korvex3_u32 task = 0;
    const char* out = nullptr;
    const int code = registration(record.get(), record->port, timeout, task, R"({"company_name":"A"})", out,
                                  kStatusWaitLimit);
    // whole needs both a nonzero task id and a response member in the answer.
    return {code, code == korvex3::kOk && task != 0 && holds(out, {"response"})};
}

}  // namespace

const Call kGetInfo{"get_info", getInfo, nullptr};
const Call kImportDoc{"import_doc", importDoc, openShift};
const Call kReadConfig{"read config", readConfig, nullptr};
const Call kRegistrationStep{"registration step", registrationStep, nullptr};
const Call kRegistrationSequence{"registration", registrationSequence, nullptr};

}  // namespace endurance
