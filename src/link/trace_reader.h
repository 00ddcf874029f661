#pragma once
// Reading a pcapng trace back, frame by frame: the library's own traces, and captures of the
// register's traffic on raw-IP, Ethernet or Linux "cooked" links. TCP segments of one
// direction are joined until they hold a whole frame.

#include <cstdint>
#include <functional>
#include <string>

#include <QByteArray>

#include "link/trace_direction.h"

namespace korvex::trace {

struct TracedFrame {
    std::int64_t microseconds = 0;  // since 1970-01-01 UTC
    int handle = -1;                // -1 when the trace does not say
    Direction direction = Direction::Request;
    std::string from;  // "127.0.0.1:40022"
    std::string to;
    QByteArray bytes;  // the frame as it travelled, also when it is not intact
};

// Hands each frame of the file at `path` to `take` in file order. False with `error` in words
// when the file cannot be read or is not pcapng; frames read before that were handed out.
// A request is the side sent to `registerPort` when the trace does not say.
bool readTrace(const std::string& path, const std::function<void(const TracedFrame&)>& take, std::string& error,
               quint16 registerPort = 8080);

}  // namespace korvex::trace
