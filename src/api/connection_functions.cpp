// Opening and closing connections.
#include "api/address.h"
#include "api/connections.h"
#include "commands/device/command_get_info.h"
#include "korvex3/korvex3.h"
#include "link/trace.h"

namespace {

// The serial the register reported in data.serial of the information envelope, or empty.
QString serialOf(const QByteArray& envelope)
{
    // Parsed without exceptions; any missing or wrongly typed level gives an empty serial.
    const Json parsed = Json::parse(envelope.toStdString(), nullptr, false);
    if (!parsed.is_object())
        return {};
    const auto data = parsed.find("data");
    if (data == parsed.end() || !data->is_object())
        return {};
    const auto serial = data->find("serial");
    return serial != data->end() && serial->is_string() ? QString::fromStdString(serial->get<std::string>())
                                                        : QString();
}

}  // namespace

KORVEX3_API int korvex3_open(const char* address, korvex3_u16 timeout, const char*& out)
{
    auto record = std::make_shared<ConnectionInfo>();
    if (!korvex::api::parseAddress(address, record->host, record->port))
        return korvex3::kInvalidAddress;
    // The serial is not known yet, so the information request goes out without one.
    CommandGetInfo info(record->host, record->port, QString());
    const int result = info.run(timeout, 0, {});
    // On failure no handle is created, and the record is released when it goes out of scope.
    if (result != korvex3::kOk)
        return result;
    if (!info.output.isEmpty())
        record->serial = serialOf(info.output);
    // `out` points into the record's own copy, which is freed by korvex3_free_texts or when the
    // record is destroyed.
    out = record->addString(info.output);
    return korvex::connections::add(std::move(record));
}

KORVEX3_API int korvex3_close(int handle)
{
    if (!korvex::connections::remove(handle))
        return korvex3::kNoHandle;
    // Also drops the trace's state for this handle.
    korvex::trace::forgetHandle(handle);
    return korvex3::kOk;
}

KORVEX3_API int korvex3_set_next_task(int handle, korvex3_u32 next)
{
    const auto record = korvex::connections::find(handle);
    if (!record)
        return korvex3::kNoHandle;
    if (next == 0)  // 0 means "no task" to the register
        return korvex3::kInvalidFields;
    record->nextTaskId.store(int(next));  // takeTaskId reads it back as the same 32 bits
    return korvex3::kOk;
}

KORVEX3_API int korvex3_free_texts(int handle)
{
    const auto record = korvex::connections::find(handle);
    if (!record)
        return korvex3::kNoHandle;
    // Frees every text handed out through `out` on this handle, so earlier pointers must not be
    // used after this call.
    korvex::freeTexts(record->strings);
    return korvex3::kOk;
}
