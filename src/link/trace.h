#pragma once
// Recording the frames of every exchange into pcapng traces: one process-wide trace, and one
// per handle (korvex3d: a file per register). Off, the cost is one relaxed load per frame.
// A trace never changes what a call does: a file that cannot be written loses packets only.
// Exported so that a program holding both the shared library and the library's objects (a test
// of korvex3d's core) has one recorder: its exchanges may run in either copy.

#include <atomic>

#include <QByteArray>

#include "base/export.h"
#include "link/trace_direction.h"
#include "link/trace_packet.h"

namespace korvex::trace {

// The traced side of one TCP connection: its two ends and the next sequence number each way.
struct Flow {
    bool known = false;  // the ends are read from the socket at its first traced frame
    Endpoint local;
    Endpoint peer;
    quint32 sent = 1;
    quint32 received = 1;
};

KORVEX3_EXPORT extern std::atomic<bool> active;
inline bool on() { return active.load(std::memory_order_relaxed); }

// Writes `frame` as it went over the connection of descriptor `fd` to every trace it belongs
// to (the process-wide one, the current handle's).
KORVEX3_EXPORT void record(int fd, Flow& flow, Direction direction, const QByteArray& frame);

// Start (a file name, strftime fields allowed) or stop (null or empty) a trace. False when the
// file cannot be created; the earlier trace is then kept.
KORVEX3_EXPORT bool setProcessTrace(const char* pattern);
KORVEX3_EXPORT bool setHandleTrace(int handle, const char* pattern);
KORVEX3_EXPORT void forgetHandle(int handle);
// Whether personal members are written as asterisks, in every trace.
KORVEX3_EXPORT void setMasked(bool masked);

// Makes `handle` the one this thread's calls run for; returns the one before.
KORVEX3_EXPORT int swapHandle(int handle);

// The handle the calls on this thread run for, until the scope ends; 0 while a connection is
// being opened. Off, it costs the load of the flag: a trace started in the middle of a call
// names that call's frames handle 0.
class HandleScope {
public:
    explicit HandleScope(int handle) : set_(on())
    {
        if (set_)
            outer_ = swapHandle(handle);
    }
    ~HandleScope()
    {
        if (set_)
            swapHandle(outer_);
    }
    HandleScope(const HandleScope&) = delete;
    HandleScope& operator=(const HandleScope&) = delete;

private:
    bool set_;
    int outer_ = 0;
};

}  // namespace korvex::trace
