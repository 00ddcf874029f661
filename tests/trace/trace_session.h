#pragma once
// A session that covers every command group, run through the exported functions with its
// outputs collected: recorded against the simulator, then replayed from the recording.

#include <functional>
#include <string>
#include <vector>

namespace trace_tests {

struct SessionStep {
    std::vector<std::string> commands;  // the names the trace shows for its frames
    std::function<std::string(int handle)> call;  // the result code, task id and result text
};

// The buyer the session names: none of it may reach a masked trace.
inline const char* const kBuyerContact = "+79001234567";
inline const char* const kBuyerName = "Петров Пётр";
inline const char* const kBuyerInn = "7707083893";

const std::vector<SessionStep>& sessionSteps();

// Opens `address`, runs every step and closes; each step's output, the opening's first.
std::vector<std::string> runSession(const std::string& address);

}  // namespace trace_tests
