#pragma once
// A pcapng trace read back as JSON frames, the form every reader of traces takes (the tool's
// transcript, Python, anything a host builds): what link/trace_reader.h gives of each frame,
// decoded by link/frame_json.h, with a reply's command named from its connection's request.

#include <functional>
#include <string>

#include "tlv/json.h"

namespace korvex::trace {

// Hands each frame of the file at `path` to `take`, in file order, until `take` answers false:
// {"time_us", "handle" (null when the trace does not say), "direction": "request"|"reply",
// "from", "to", "bytes" (hex), "name"} and frameJson's members. False with `error` in words when
// the file cannot be read or is not pcapng; frames read before that were handed out.
bool readTraceJson(const std::string& path, const std::function<bool(const Json&)>& take, std::string& error);

}  // namespace korvex::trace
