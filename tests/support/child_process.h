#pragma once
// A built program run as a child process, for the tests that kill a service outright.

#include <string>
#include <sys/types.h>
#include <vector>

namespace gateway_tests {

class ChildProcess {
public:
    // Starts `program` with `arguments`; its standard output and error are read for the line
    // naming the address it listens on, or for what it said before it ended.
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments);
    ~ChildProcess();  // SIGKILL when still running
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // HOST:PORT from the first line with "listening on HOST:PORT"; empty when the program ended
    // or said nothing within ten seconds.
    std::string listeningOn();
    // Sends `signal` and waits for the end; the exit status, or -1 when killed by a signal.
    int stop(int signal);
    // Waits (ten seconds at most) for the program to end by itself and gives what it wrote; the
    // exit status, or -1 when it was killed by a signal or did not end.
    int ended(std::string& output);
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int output_ = -1;
};

}  // namespace gateway_tests
