#pragma once
// How long one call may take, worked out from the caller's `timeout` T (ms) alone. A working
// register comes nowhere near these; they stop a register that drips, never ends a transfer or
// never finishes a task from holding the caller's thread.
//
// - Each wait for reply data lasts at most T.
// - One reply frame, however its pieces are spaced, is whole within replyDeadline(T) =
//   kReplyFactor * T + kReplyAllowanceMs of the first wait for it; else -4.
// - A paged transfer (document import, configuration read) runs at most kMaxTransferCycles
//   request/reply cycles (else -11) and asks for no further piece once transferLimit(T) has
//   passed since its first request (else -4): it ends within transferLimit(T) + replyDeadline(T).
// - The registration sequence starts no step and no status query once kRegistrationLimit has
//   passed since the call began (-4).
// Connecting is bounded on its own (Command::kConnectTimeoutMs per connection).

#include <chrono>

#include <QtGlobal>

namespace korvex::bounds {

inline constexpr int kReplyFactor = 3;
inline constexpr int kReplyAllowanceMs = 2000;
inline constexpr int kMaxTransferCycles = 4096;
inline constexpr int kTransferReplies = 10;
inline constexpr std::chrono::minutes kRegistrationLimit{10};

constexpr std::chrono::milliseconds replyDeadline(quint16 timeout)
{
    return std::chrono::milliseconds(qint64(kReplyFactor) * timeout + kReplyAllowanceMs);
}

constexpr std::chrono::milliseconds transferLimit(quint16 timeout) { return kTransferReplies * replyDeadline(timeout); }

}  // namespace korvex::bounds
