#include "support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace gateway_tests {

void dieWithTheTest()
{
    const pid_t test = getppid();
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The test may have ended between the fork and the prctl.
    if (getppid() != test)
        _exit(127);
}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments)
{
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return;
    std::vector<std::string> words = arguments;
    words.insert(words.begin(), program);
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        dieWithTheTest();
        dup2(pipeEnds[1], STDOUT_FILENO);
        dup2(pipeEnds[1], STDERR_FILENO);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(pipeEnds[1]);
    output_ = pipeEnds[0];
}

ChildProcess::~ChildProcess()
{
    stop(SIGKILL);
    if (output_ >= 0)
        close(output_);
}

std::string ChildProcess::listeningOn()
{
    const std::string marker = "listening on ";
    std::string text;
    // Generous for sanitizer builds on a loaded machine: it returns as soon as the line comes.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline && output_ >= 0) {
        pollfd ready{output_, POLLIN, 0};
        if (poll(&ready, 1, 100) <= 0)
            continue;
        char c = 0;
        if (read(output_, &c, 1) != 1)
            break;
        if (c != '\n') {
            text += c;
            continue;
        }
        const auto at = text.find(marker);
        if (at != std::string::npos) {
            const std::string rest = text.substr(at + marker.size());
            return rest.substr(0, rest.find(' '));
        }
        keepSaid(text + '\n');
        text.clear();
    }
    keepSaid(text);
    return {};
}

void ChildProcess::keepSaid(const std::string& text)
{
    // The tail is enough to say why a program never came up, and a chatty one cannot grow it.
    constexpr std::size_t kKept = 8192;
    said_ += text;
    if (said_.size() > kKept)
        said_.erase(0, said_.size() - kKept);
}

int ChildProcess::ended(std::string& output)
{
    // Generous for sanitizer builds on a loaded machine: it returns as soon as the line comes.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (output_ >= 0 && std::chrono::steady_clock::now() < deadline) {
        pollfd ready{output_, POLLIN, 0};
        if (poll(&ready, 1, 100) <= 0)
            continue;
        char buffer[512];
        const ssize_t n = read(output_, buffer, sizeof buffer);
        if (n <= 0)
            break;
        output.append(buffer, std::size_t(n));
    }
    int status = 0;
    while (pid_ > 0 && waitpid(pid_, &status, WNOHANG) != pid_) {
        if (std::chrono::steady_clock::now() > deadline)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (pid_ <= 0)
        return -1;
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int ChildProcess::stop(int signal)
{
    if (pid_ <= 0)
        return -1;
    kill(pid_, signal);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace gateway_tests
