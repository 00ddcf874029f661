// korvex3-bench: runs the benchmarks and prints them as one Markdown table.
#include <benchmark/benchmark.h>

#include "korvex3/korvex3.h"
#include "table_reporter.h"

int main(int argc, char** argv)
{
    korvex3_initialize();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    bench::TableReporter table;
    benchmark::RunSpecifiedBenchmarks(&table);
    benchmark::Shutdown();
    return 0;
}
