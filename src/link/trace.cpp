/*
 * Keeps the process-wide trace and the per-handle traces behind one mutex, and turns each recorded
 * frame into TCP packets for them. record reads the socket's two ends once per Flow and builds a
 * comment naming the thread's current handle. It masks the frame when masking is set, writes it to
 * the process trace and to that handle's trace, then advances the flow's sequence number by the
 * frame's size. The setters open the new file before taking the lock and refresh the flag that
 * on() reads, so it is true only while some trace is open.
 */
#include "link/trace.h"

#include <sys/socket.h>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "link/trace_file.h"
#include "link/trace_mask.h"

namespace korvex::trace {

// Stored only by Traces::refresh under the lock and read relaxed by on(); a stale read only means
// a frame near a trace's start or stop is recorded or skipped.
std::atomic<bool> active{false};

namespace {

// Segments stay below the largest IPv4 packet; a frame may be longer (65539 bytes).
constexpr int kMaxSegment = 32768;

// Starts at 0 in every thread, so frames of a thread that never set a handle are written as handle
// 0 and reach only the process trace.
thread_local int currentHandle = 0;

struct Traces {
    std::mutex lock;
    std::unique_ptr<TraceFile> process;
    std::map<int, std::unique_ptr<TraceFile>> handles;
    bool masked = false;

    // Called after every change to process or handles, while the lock is held.
    void refresh() { active.store(process || !handles.empty(), std::memory_order_relaxed); }
};

// Built on first use: the environment's trace may be set while the library is being loaded.
Traces& traces()
{
    // A function-local static is built on the first call to traces(), whichever function makes it.
    static Traces instance;
    return instance;
}

// On failure the TraceFile is destroyed at once and null comes back, which the setters treat as a
// file that cannot be created.
std::unique_ptr<TraceFile> opened(const char* pattern)
{
    auto file = std::make_unique<TraceFile>(pattern);
    return file->open() ? std::move(file) : nullptr;
}

void learnEnds(int fd, Flow& flow)
{
    socklen_t size = sizeof flow.local.address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&flow.local.address), &size);
    // getsockname overwrote size with the local address's length, so it is reset before
    // getpeername uses it.
    size = sizeof flow.peer.address;
    ::getpeername(fd, reinterpret_cast<sockaddr*>(&flow.peer.address), &size);
    flow.known = true;
}

// seq is the flow's next number in this direction and ack the other direction's; a 65539-byte
// request at sent 1 goes out as pieces at 1, 32769 and 65537 of 32768, 32768 and 3 bytes, and sent
// itself is moved by record.
void writeSegments(TraceFile& file, std::chrono::system_clock::time_point when, Flow& flow, Direction direction,
                   const QByteArray& frame, const std::string& comment)
{
    const bool request = direction == Direction::Request;
    quint32& seq = request ? flow.sent : flow.received;
    const quint32 ack = request ? flow.received : flow.sent;
    const Endpoint& from = request ? flow.local : flow.peer;
    const Endpoint& to = request ? flow.peer : flow.local;
    for (int at = 0; at < frame.size(); at += kMaxSegment) {
        const QByteArray piece = frame.mid(at, kMaxSegment);
        file.write(when, ipPacket(from, to, seq + quint32(at), ack, piece), comment);
    }
}

}  // namespace

void record(int fd, Flow& flow, Direction direction, const QByteArray& frame)
{
    // An empty frame writes nothing and leaves the sequence numbers where they are.
    if (frame.isEmpty())
        return;
    if (!flow.known)
        learnEnds(fd, flow);
    // Taken once, so every segment of the frame in both traces carries the same time.
    const auto when = std::chrono::system_clock::now();
    const std::string comment = "handle " + std::to_string(currentHandle) +
                                (direction == Direction::Request ? " request" : " reply");
    Traces& all = traces();
    std::lock_guard<std::mutex> guard(all.lock);
    // Read under the lock because setMasked may change it; the unmasked frame's size still moves
    // the sequence, and masking keeps that size.
    const QByteArray written = all.masked ? maskedFrame(frame) : frame;
    TraceFile* files[] = {all.process.get(), nullptr};
    const auto own = all.handles.find(currentHandle);
    if (own != all.handles.end())
        files[1] = own->second.get();
    for (TraceFile* file : files)
        if (file)
            writeSegments(*file, when, flow, direction, written, comment);
    // Both traces show the same numbers: the sequence moves once per frame.
    (direction == Direction::Request ? flow.sent : flow.received) += quint32(frame.size());
}

// A null or empty pattern leaves file null, which stops the process trace; a pattern whose file
// cannot be opened returns false before the lock, leaving the current trace untouched.
bool setProcessTrace(const char* pattern)
{
    std::unique_ptr<TraceFile> file = pattern && *pattern ? opened(pattern) : nullptr;
    if (pattern && *pattern && !file)
        return false;
    Traces& all = traces();
    std::lock_guard<std::mutex> guard(all.lock);
    all.process = std::move(file);
    all.refresh();
    return true;
}

bool setHandleTrace(int handle, const char* pattern)
{
    std::unique_ptr<TraceFile> file = pattern && *pattern ? opened(pattern) : nullptr;
    if (pattern && *pattern && !file)
        return false;
    Traces& all = traces();
    std::lock_guard<std::mutex> guard(all.lock);
    // Assigning over an existing entry destroys the handle's earlier TraceFile, which closes its
    // descriptor.
    if (file)
        all.handles[handle] = std::move(file);
    else
        all.handles.erase(handle);
    all.refresh();
    return true;
}

void forgetHandle(int handle) { setHandleTrace(handle, nullptr); }

void setMasked(bool masked)
{
    Traces& all = traces();
    std::lock_guard<std::mutex> guard(all.lock);
    all.masked = masked;
}

// Returning the earlier handle lets HandleScope restore it, so nested scopes unwind in order.
int swapHandle(int handle)
{
    const int outer = currentHandle;
    currentHandle = handle;
    return outer;
}

}  // namespace korvex::trace
