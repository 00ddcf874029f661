#pragma once
// A built program run as a child process, for the tests that kill a service outright.

#include <string>
#include <sys/types.h>
#include <vector>

namespace gateway_tests {

// Called in a forked child before exec: the child is killed when the test that started it ends,
// so a crashed test leaves no service or server behind holding its port.
void dieWithTheTest();

class ChildProcess {
public:
    // Starts `program` with `arguments`; its standard output and error are read for the line
    // naming the address it listens on, or for what it said before it ended.
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments);
    ~ChildProcess();  // SIGKILL when still running
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // HOST:PORT from the first line with "listening on HOST:PORT"; empty when the program ended
    // or said nothing of it within 30 seconds: `said()` then holds what it wrote instead.
    std::string listeningOn();
    const std::string& said() const { return said_; }
    // Sends `signal` and waits for the end; the exit status, or -1 when killed by a signal.
    int stop(int signal);
    // Waits (30 seconds at most) for the program to end by itself and gives what it wrote; the
    // exit status, or -1 when it was killed by a signal or did not end.
    int ended(std::string& output);
    pid_t pid() const { return pid_; }

private:
    void keepSaid(const std::string& text);

    pid_t pid_ = -1;
    int output_ = -1;
    std::string said_;
};

}  // namespace gateway_tests
