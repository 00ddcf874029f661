/*
 * Reads a trace with readTrace, decodes each frame with frameJson and adds the trace's own
 * members. A reply whose decoded command is 0 takes the command of the last request on the same
 * connection. Once take answers false, later frames are skipped, but the file is still read to its
 * end.
 */
#include "link/trace_json.h"

#include <map>

#include "link/command_names.h"
#include "link/frame_json.h"
#include "link/trace_reader.h"

namespace korvex::trace {

bool readTraceJson(const std::string& path, const std::function<bool(const Json&)>& take, std::string& error)
{
    // A reply that carries no command answers the last request of its connection.
    std::map<std::string, unsigned> lastCommand;
    bool taking = true;
    const bool read = readTrace(
        path,
        [&](const TracedFrame& traced) {
            if (!taking)
                return;
            const bool reply = traced.direction == Direction::Reply;
            Json frame = frameJson(traced.bytes, reply);
            // The key puts the request's ends first in both directions, so a reply from B to A
            // finds the request of A to B.
            const std::string connection = reply ? traced.to + traced.from : traced.from + traced.to;
            unsigned command = frame["command"];
            if (reply && command == 0)
                command = lastCommand[connection];
            if (!reply)
                lastCommand[connection] = command;
            frame["command"] = command;
            frame["name"] = commandName(quint16(command));
            frame["time_us"] = traced.microseconds;
            frame["handle"] = traced.handle >= 0 ? Json(traced.handle) : Json(nullptr);
            frame["direction"] = reply ? "reply" : "request";
            frame["from"] = traced.from;
            frame["to"] = traced.to;
            frame["bytes"] = traced.bytes.toHex().toStdString();
            taking = take(frame);
        },
        error);
    return read;
}

}  // namespace korvex::trace
