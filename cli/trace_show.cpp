/*
 * Prints a trace file as readable lines. showTrace has the library read the file and call
 * printFrame once per frame, passing the frame as JSON text. printFrame writes a header line with
 * the local time, handle, direction, endpoints and name, then lets describeFrame add the frame's
 * details.
 */
#include "trace_show.h"

#include <ctime>
#include <iomanip>
#include <sstream>

#include <nlohmann/json.hpp>

#include "exit_status.h"
#include "frame_text.h"
#include "korvex3/korvex3.h"

namespace korvex3_cli {
namespace {

std::string timeOf(std::int64_t microseconds)
{
    // The count is split into whole seconds and a six-digit fraction: 1500000 µs gives second 1
    // and ".500000".
    const std::time_t seconds = std::time_t(microseconds / 1000000);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    std::ostringstream out;
    out << text << '.' << std::setw(6) << std::setfill('0') << microseconds % 1000000;
    return out.str();
}

int printFrame(void* user, const char* text)
{
    std::ostream& out = *static_cast<std::ostream*>(user);
    const nlohmann::json frame = nlohmann::json::parse(text, nullptr, false);
    if (frame.is_discarded())
        return 1;
    out << timeOf(frame.value("time_us", std::int64_t(0)));
    // handle is optional and is printed only when it is present as a number.
    if (frame["handle"].is_number())
        out << "  handle " << frame["handle"].get<int>();
    // Any direction other than "reply", including a missing one, prints as request.
    out << "  " << (frame.value("direction", "") == "reply" ? "reply  " : "request") << "  "
        << frame.value("from", "") << " -> " << frame.value("to", "") << "  " << frame.value("name", "") << '\n';
    describeFrame(out, frame);
    return 0;
}

}  // namespace

int showTrace(const std::string& path, std::ostream& out, std::ostream& err)
{
    const char* error = nullptr;
    // A trace that cannot be read is reported in the library's own error text and counts as a
    // usage error.
    if (korvex3_read_trace(path.c_str(), printFrame, &out, error) != KORVEX3_OK) {
        err << "korvex3: " << error << '\n';
        return kExitUsage;
    }
    return kExitSuccess;
}

}  // namespace korvex3_cli
