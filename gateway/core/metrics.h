#pragma once
// The service's counters in the Prometheus text format: library calls and failures by result
// code, receipts by outcome, queue lengths and the receipt latency histogram.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

namespace korvex3d {

class Metrics {
public:
    // One exchange with a register: the library's result and, when it answered, its response.
    void call(const std::string& registerId, const std::string& function, int result, std::int64_t response);
    // A receipt reached `state` (fiscalised or failed) `seconds` after it was accepted.
    void receiptDone(const std::string& registerId, const std::string& state, double seconds);
    void rejected(const std::string& registerId);  // a job refused because the queue was full

    // `queues` gives each register's current queue length.
    std::string text(const std::map<std::string, std::size_t>& queues) const;

    static constexpr std::array<double, 10> kBuckets = {0.05, 0.1, 0.25, 0.5, 1, 2.5, 5, 10, 30, 60};

private:
    struct Histogram {
        std::array<std::uint64_t, kBuckets.size()> counts{};
        std::uint64_t count = 0;
        double sum = 0;
    };
    mutable std::mutex lock_;
    std::map<std::tuple<std::string, std::string, int>, std::uint64_t> calls_;
    std::map<std::tuple<std::string, std::string, int, std::int64_t>, std::uint64_t> failures_;
    std::map<std::pair<std::string, std::string>, std::uint64_t> receipts_;
    std::map<std::string, std::uint64_t> rejected_;
    std::map<std::string, Histogram> latency_;
};

}  // namespace korvex3d
