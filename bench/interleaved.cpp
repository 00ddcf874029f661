/*
 * Times a library exchange and a raw exchange in alternating order and keeps one microsecond
 * sample of each per benchmark iteration; a failure of either stops the loop and marks the
 * benchmark failed. After the loop, spreadOf sorts each sample set to get its median and 99th
 * percentile, which become counters together with the library-to-raw ratios.
 */
#include "interleaved.h"

#include "raw_exchange.h"

namespace bench {

namespace {

// Microseconds one run of `exchange` took; negative when it failed.
double timed(const std::function<bool()>& exchange)
{
    const auto start = std::chrono::steady_clock::now();
    const bool ok = exchange();
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    return ok ? took.count() : -1;
}

}  // namespace

void runInterleaved(benchmark::State& state, const std::function<bool()>& library, const std::function<bool()>& raw)
{
    std::vector<double> librarySamples, rawSamples;
    bool libraryFirst = true;
    for (auto _ : state) {
        // The same flag that picks the order maps first and second back to lib and net, so each
        // sample lands in its own vector whichever side ran first.
        const double first = timed(libraryFirst ? library : raw);
        const double second = timed(libraryFirst ? raw : library);
        const double lib = libraryFirst ? first : second;
        const double net = libraryFirst ? second : first;
        if (lib < 0 || net < 0) {
            state.SkipWithError(lib < 0 ? "the library exchange failed" : "the raw exchange failed");
            break;
        }
        librarySamples.push_back(lib);
        rawSamples.push_back(net);
        libraryFirst = !libraryFirst;
    }
    const Spread l = spreadOf(librarySamples);
    const Spread r = spreadOf(rawSamples);
    state.counters["lib_median_us"] = l.median;
    state.counters["lib_p99_us"] = l.p99;
    state.counters["raw_median_us"] = r.median;
    state.counters["raw_p99_us"] = r.p99;
    // With no samples, for example after a failure in the first iteration, the raw median is 0 and
    // the ratio is reported as 0 instead of dividing by zero.
    state.counters["median_ratio"] = r.median > 0 ? l.median / r.median : 0;
    state.counters["p99_ratio"] = r.p99 > 0 ? l.p99 / r.p99 : 0;
}

}  // namespace bench
