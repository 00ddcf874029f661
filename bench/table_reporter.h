#pragma once
// Prints the whole run as one Markdown table: each measure, its target where it has one, and
// whether it was met. Progress stays quiet; --benchmark_out still writes the full JSON.

#include <map>
#include <string>

#include <benchmark/benchmark.h>

namespace bench {

class TableReporter : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context& context) override;
    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    std::map<std::string, Run> runs_;
};

}  // namespace bench
