// korvex3d's HTTP front under clients that only cost it: how long /v1/health takes while 1000
// idle connections, 40 header drips, 40 slow bodies and 8 header floods run, with the
// service's peak memory; and what a keep-alive client's later requests cost next to its first.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "percentile.h"

namespace {

using Clock = std::chrono::steady_clock;

int connectTo(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(std::uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

bool sendAll(int fd, const std::string& bytes)
{
    for (std::size_t sent = 0; sent < bytes.size();) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += std::size_t(n);
    }
    return true;
}

// Reads one answer whose body ends the text "}\n" (every JSON answer of the service does).
bool readAnswer(int fd)
{
    std::string text;
    char buffer[4096];
    while (text.size() < 2 || text.compare(text.size() - 2, 2, "}\n") != 0) {
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, 5000) <= 0)
            return false;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            return false;
        text.append(buffer, std::size_t(n));
    }
    return text.rfind("HTTP/1.1 200", 0) == 0;
}

// korvex3d with one simulated register, as a process of its own.
struct Service {
    Service()
    {
        rlimit limit{};
        getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = std::min<rlim_t>(4096, limit.rlim_max);
        setrlimit(RLIMIT_NOFILE, &limit);
        folder = std::filesystem::temp_directory_path() / ("korvex3d-front-bench-" + std::to_string(getpid()));
        std::filesystem::remove_all(folder);
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0)
            return;
        pid = fork();
        if (pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            execl(KORVEX3D_PROGRAM, KORVEX3D_PROGRAM, "--sim", "1", "--listen", "127.0.0.1:0", "--data", folder.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        ::close(out[1]);
        std::string line;
        for (char c = 0; ::read(out[0], &c, 1) == 1 && c != '\n';)
            line += c;
        ::close(out[0]);
        const auto at = line.find("127.0.0.1:");
        port = at == std::string::npos ? 0 : std::atoi(line.c_str() + at + 10);
        host = "Host: 127.0.0.1:" + std::to_string(port) + "\r\n";
    }
    ~Service()
    {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        std::filesystem::remove_all(folder);
    }
    long peakResidentKb() const
    {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmHWM:", 0) == 0)
                return std::stol(line.substr(6));
        return -1;
    }

    std::string folder;
    pid_t pid = -1;
    int port = 0;
    std::string host;
};

// The clients that only cost the service, on threads of their own until `stop`.
class Attack {
public:
    explicit Attack(const Service& service)
    {
        for (int i = 0; i < 1000; ++i)
            idle_.push_back(connectTo(service.port));
        const std::string drip = "GET /v1/health HTTP/1.1\r\n" + service.host + "X-Slow: ";
        const std::string slowBody = "POST /v1/registers/sim1/calls/info HTTP/1.1\r\n" + service.host +
                                     "Content-Type: application/json\r\nContent-Length: 1000\r\n\r\n";
        for (int i = 0; i < 40; ++i) {
            threads_.emplace_back([this, &service, drip] { trickle(service.port, drip); });
            threads_.emplace_back([this, &service, slowBody] { trickle(service.port, slowBody); });
        }
        for (int i = 0; i < 8; ++i)
            threads_.emplace_back([this, &service] { flood(service.port, service.host); });
    }
    ~Attack()
    {
        stop_ = true;
        for (auto& thread : threads_)
            thread.join();
        for (const int fd : idle_)
            if (fd >= 0)
                ::close(fd);
    }

private:
    // Reconnects whenever the service cuts it off, so the load lasts as long as the benchmark.
    void trickle(int port, const std::string& head)
    {
        while (!stop_) {
            const int fd = connectTo(port);
            bool open = fd >= 0 && sendAll(fd, head);
            while (open && !stop_) {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                open = sendAll(fd, "a");
            }
            if (fd >= 0)
                ::close(fd);
        }
    }
    void flood(int port, const std::string& host)
    {
        const std::string chunk(64 * 1024, 'a');
        while (!stop_) {
            const int fd = connectTo(port);
            bool open = fd >= 0 && sendAll(fd, "GET /v1/health HTTP/1.1\r\n" + host + "X-Flood: ");
            for (std::size_t sent = 0; open && !stop_ && sent < (std::size_t(20) << 20); sent += chunk.size())
                open = sendAll(fd, chunk);
            if (fd >= 0)
                ::close(fd);
        }
    }

    std::atomic<bool> stop_{false};
    std::vector<int> idle_;
    std::vector<std::thread> threads_;
};

using bench::percentile;

// One probe an iteration, each on a fresh connection as a monitoring system sends it.
void HealthUnderSlowClients(benchmark::State& state)
{
    Service service;
    if (service.port == 0) {
        state.SkipWithError("korvex3d did not start");
        return;
    }
    Attack attack(service);
    std::vector<double> probes;
    const std::string probe = "GET /v1/health HTTP/1.1\r\n" + service.host + "Connection: close\r\n\r\n";
    for (auto _ : state) {
        const auto start = Clock::now();
        const int fd = connectTo(service.port);
        const bool answered = fd >= 0 && sendAll(fd, probe) && readAnswer(fd);
        if (fd >= 0)
            ::close(fd);
        probes.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (!answered) {
            state.SkipWithError("a health probe went unanswered");
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    state.counters["p50_ms"] = percentile(probes, 0.5);
    state.counters["p99_ms"] = percentile(probes, 0.99);
    state.counters["max_ms"] = percentile(probes, 1.0);
    state.counters["peak_rss_mb"] = double(service.peakResidentKb()) / 1024;
}

// The first request of a connection against the ones after it on the same connection.
void KeepAliveRequests(benchmark::State& state)
{
    Service service;
    const std::string request = "GET /v1/health HTTP/1.1\r\n" + service.host + "\r\n";
    std::vector<double> first, later;
    for (auto _ : state) {
        const int fd = connectTo(service.port);
        for (int i = 0; i < 10; ++i) {
            const auto start = Clock::now();
            if (fd < 0 || !sendAll(fd, request) || !readAnswer(fd)) {
                state.SkipWithError("a keep-alive request went unanswered");
                break;
            }
            (i == 0 ? first : later).push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        if (fd >= 0)
            ::close(fd);
    }
    state.counters["first_ms"] = percentile(first, 0.5);
    state.counters["later_ms"] = percentile(later, 0.5);
    state.counters["later_p99_ms"] = percentile(later, 0.99);
}

}  // namespace

BENCHMARK(HealthUnderSlowClients)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(300);
BENCHMARK(KeepAliveRequests)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);
