#pragma once
// Library and raw exchange side by side in one run: each iteration times one of each, the
// order swapped every other iteration so neither always runs on a warmer cache, and the
// benchmark reports both medians, both p99s and their ratios (microseconds).

#include <chrono>
#include <functional>
#include <vector>

#include <benchmark/benchmark.h>

namespace bench {

// `library` and `raw` each run one whole exchange and return false when it failed.
void runInterleaved(benchmark::State& state, const std::function<bool()>& library, const std::function<bool()>& raw);

}  // namespace bench
