#include "trace_show.h"

#include <ctime>
#include <iomanip>
#include <map>
#include <sstream>

#include "exit_status.h"
#include "frame_text.h"
#include "link/command_names.h"
#include "link/trace_reader.h"

namespace korvex3_cli {
namespace {

std::string timeOf(std::int64_t microseconds)
{
    const std::time_t seconds = std::time_t(microseconds / 1000000);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    std::ostringstream out;
    out << text << '.' << std::setw(6) << std::setfill('0') << microseconds % 1000000;
    return out.str();
}

}  // namespace

int showTrace(const std::string& path, std::ostream& out, std::ostream& err)
{
    // A reply names no command of its own when it carries none: it answers the last request
    // of its connection.
    std::map<std::string, unsigned> lastCommand;
    std::string error;
    const bool read = korvex::trace::readTrace(
        path,
        [&](const korvex::trace::TracedFrame& frame) {
            const bool reply = frame.direction == korvex::trace::Direction::Reply;
            const std::string connection = reply ? frame.to + frame.from : frame.from + frame.to;
            unsigned command = commandOf(frame.bytes);
            if (reply && command == 0)
                command = lastCommand[connection];
            if (!reply)
                lastCommand[connection] = command;
            out << timeOf(frame.microseconds);
            if (frame.handle >= 0)
                out << "  handle " << frame.handle;
            out << "  " << (reply ? "reply  " : "request") << "  " << frame.from << " -> " << frame.to << "  "
                << korvex::commandName(quint16(command)) << '\n';
            korvex3_cli::describeFrame(out, frame.bytes, reply);
        },
        error);
    if (!read) {
        err << "korvex3: " << error << '\n';
        return kExitUsage;
    }
    return kExitSuccess;
}

}  // namespace korvex3_cli
