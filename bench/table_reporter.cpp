/*
 * Collects each benchmark's iteration run as Google Benchmark reports it, then prints a Markdown
 * table of fixed rows at Finalize. Each Row names the benchmark it reads, a formatter that turns
 * that run's counters or CPU time into text, and an optional test against a target. ReportRuns
 * only stores runs, keyed by function name, so that the rows can be printed in their own order
 * once all benchmarks have finished. Rows whose benchmark did not run are left out, and failed
 * runs print their error message.
 */
#include "table_reporter.h"

#include <cstdio>
#include <functional>
#include <ostream>
#include <vector>

namespace bench {

namespace {

// snprintf cuts a longer result to 63 characters plus the terminator; every pattern used here
// prints one number with a short unit.
std::string format(const char* pattern, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// One line of the table. `measured` reads the run; `met` is empty for a measure without target.
struct Row {
    std::string what;
    // Must equal the function name under which ReportRuns stored the run, otherwise Finalize
    // leaves the row out.
    std::string benchmark;
    std::function<std::string(const benchmark::BenchmarkReporter::Run&)> measured;
    std::string target;
    // When null, the Target and mark columns stay empty; otherwise it decides between pass and
    // miss.
    std::function<bool(const benchmark::BenchmarkReporter::Run&)> met;
};

double counter(const benchmark::BenchmarkReporter::Run& run, const std::string& name)
{
    const auto found = run.counters.find(name);
    // A counter that the run never set reads as 0 instead of failing the lookup.
    return found == run.counters.end() ? 0 : double(found->second);
}

// Google Benchmark fills bytes_per_second from SetBytesProcessed; dividing by 1e6 gives decimal
// megabytes, so 1.5e9 B/s prints as 1500 MB/s.
double megabytesPerSecond(const benchmark::BenchmarkReporter::Run& run) { return counter(run, "bytes_per_second") / 1e6; }
double perSecond(const benchmark::BenchmarkReporter::Run& run) { return counter(run, "items_per_second"); }

// "<library> us / <raw> us = <ratio>x" for one statistic of an interleaved run.
std::function<std::string(const benchmark::BenchmarkReporter::Run&)> sideBySide(const std::string& stat, double scale,
                                                                                 const char* unit)
{
    // stat, scale and unit are captured by value because the returned function outlives this call.
    // With stat "median", scale 1000, lib 2500 us, raw 2000 us and ratio 1.25, it prints "2.5 ms /
    // 2.0 ms = 1.25x"; the ratio itself is never scaled.
    return [=](const benchmark::BenchmarkReporter::Run& run) {
        return format("%.1f ", counter(run, "lib_" + stat + "_us") / scale) + unit + " / " +
               format("%.1f ", counter(run, "raw_" + stat + "_us") / scale) + unit + " = " +
               format("%.2fx", counter(run, stat + "_ratio"));
    };
}

std::vector<Row> rows()
{
    using Run = benchmark::BenchmarkReporter::Run;
    // Shared by every throughput row; %.0f rounds to whole MB/s.
    const auto rate = [](const Run& run) { return format("%.0f MB/s", megabytesPerSecond(run)); };
    const auto roundTrip = [](const Run& run) {
        return format("%.1f ms / ", counter(run, "p50_ms")) + format("%.1f ms", counter(run, "p99_ms"));
    };
    const auto receiptIntake = [](const Run& run) {
        // Receipts per second, followed by the store size per 1000 receipts in parentheses.
        return format("%.0f receipts/s", perSecond(run)) + format(" (%.0f kB)", counter(run, "kb_per_1000"));
    };
    // Takes the unit word by value and returns a formatter for it, so perSecondOf("jobs") prints,
    // for example, "850 jobs/s".
    const auto perSecondOf = [](std::string what) {
        return [what](const Run& run) { return format("%.0f ", perSecond(run)) + what + "/s"; };
    };
    // Rows print in this order. GetInfoAgainstRaw and ReceiptAgainstRaw each feed two rows, one
    // for the median and one for p99. ItemRequestBuild is judged by adjusted CPU time per
    // iteration instead of by a counter.
    return {
        {"`Packet::make`, 60 KB payload", "PacketMake", rate, "", nullptr},
        {"`Packet::validate`, 60 KB frame", "PacketValidate", rate, ">= 1000 MB/s",
         [](const Run& run) { return megabytesPerSecond(run) >= 1000; }},
        {"`Packet::parse`, 60 KB frame", "PacketParse", rate, ">= 1000 MB/s",
         [](const Run& run) { return megabytesPerSecond(run) >= 1000; }},
        {"TLV reader + JSON, 60 KB fiscal document (import)", "ImportedDocumentToJson", rate, ">= 200 MB/s",
         [](const Run& run) { return megabytesPerSecond(run) >= 200; }},
        {"Request of an item with every field", "ItemRequestBuild",
         [](const Run& run) { return format("%.0f ns", run.GetAdjustedCPUTime()); }, "<= 5000 ns",
         [](const Run& run) { return run.GetAdjustedCPUTime() <= 5000; }},
        {"`korvex3_get_info` / raw exchange, median", "GetInfoAgainstRaw", sideBySide("median", 1, "us"), "<= 1.2x",
         [](const Run& run) { return counter(run, "median_ratio") <= 1.2; }},
        {"`korvex3_get_info` / raw exchange, p99", "GetInfoAgainstRaw", sideBySide("p99", 1, "us"), "<= 1.5x",
         [](const Run& run) { return counter(run, "p99_ratio") <= 1.5; }},
        {"20-item receipt on the simulator / raw, median", "ReceiptAgainstRaw", sideBySide("median", 1000, "ms"), "",
         nullptr},
        {"20-item receipt on the simulator / raw, p99", "ReceiptAgainstRaw", sideBySide("p99", 1000, "ms"), "", nullptr},
        {"Heap kept per `korvex3_get_info` on one handle", "MemoryKeptPerCall",
         [](const Run& run) {
             // Three MemoryKeptPerCall counters share one cell, for example "48 B (text 312 B; 40
             // B freed at close)".
             return format("%.0f B", counter(run, "kept_bytes_per_call")) +
                    format(" (text %.0f B; ", counter(run, "text_bytes")) +
                    format("%.0f B freed at close)", counter(run, "freed_at_close_per_call"));
         },
         "", nullptr},
        {"Call job through one shop, one in flight: round trip p50 / p99", "ShopJobs/call_alone", roundTrip, "",
         nullptr},
        {"Call jobs through one shop, 20 in flight", "ShopJobs/call_20", perSecondOf("jobs"), "", nullptr},
        {"Receipt job through one shop, one in flight: round trip p50 / p99", "ShopJobs/receipt_alone", roundTrip,
         "", nullptr},
        {"Receipt jobs through one shop, 20 in flight", "ShopJobs/receipt_20", perSecondOf("jobs"), "", nullptr},
        // 10,000 shops of 3 registers, each register's health put every 60 s.
        {"Health puts into one hub node, 1,000 in flight", "HealthPuts/one_node", perSecondOf("puts"), ">= 500/s",
         [](const Run& run) { return perSecond(run) >= 500; }},
        {"Health puts into three nodes at three replicas", "HealthPuts/three_replicas", perSecondOf("puts"),
         ">= 500/s", [](const Run& run) { return perSecond(run) >= 500; }},
        // 10,000 shops of 3 registers at 400 receipts a day peak near 600 receipts/s.
        {"Receipts into one hub node, 1,000 in flight; store per 1000", "Receipts/one_node", receiptIntake,
         ">= 600/s", [](const Run& run) { return perSecond(run) >= 600; }},
        // The hub as a chain runs it: three nodes, 1,000 shops sending at once.
        {"Receipts into three nodes at three replicas; store per 1000", "Receipts/three_replicas", receiptIntake,
         ">= 5000/s", [](const Run& run) { return perSecond(run) >= 5000; }},
    };
}

}  // namespace

bool TableReporter::ReportContext(const Context& context)
{
    // Written to the error stream so that the output stream carries only the table;
    // cycles_per_second / 1e6 gives MHz, so 3.2e9 prints as 3200.
    GetErrorStream() << "Running on " << context.cpu_info.num_cpus << " CPUs at "
                     << format("%.0f", context.cpu_info.cycles_per_second / 1e6) << " MHz ..." << std::endl;
    // Returning true lets the benchmarks go on to run.
    return true;
}

void TableReporter::ReportRuns(const std::vector<Run>& runs)
{
    // Only iteration runs are kept, not aggregates from repetitions; a later run with the same
    // function name replaces an earlier one, so the last one reported wins.
    for (const Run& run : runs)
        if (run.run_type == Run::RT_Iteration)
            runs_[run.run_name.function_name] = run;
}

void TableReporter::Finalize()
{
    std::ostream& out = GetOutputStream();
    // Header and separator rows; the fourth column holds pass or miss.
    out << "| Measure | Measured | Target | |\n|---|---|---|---|\n";
    for (const Row& row : rows()) {
        const auto found = runs_.find(row.benchmark);
        if (found == runs_.end())
            continue;  // filtered out of this run
        const Run& run = found->second;
        // A failed run is marked miss even on a row that has no target.
        if (run.error_occurred) {
            out << "| " << row.what << " | failed: " << run.error_message << " | " << row.target << " | miss |\n";
            continue;
        }
        // Rows without a test get an empty mark; the others show pass or miss from this run's
        // values.
        const std::string mark = row.met ? (row.met(run) ? "pass" : "miss") : "";
        out << "| " << row.what << " | " << row.measured(run) << " | " << row.target << " | " << mark << " |\n";
    }
}

}  // namespace bench
