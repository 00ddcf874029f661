/*
 * Collects Measured rows from any thread under one mutex, and prints them as a markdown table from
 * a gtest environment's TearDown, after every test has run. With no rows nothing is printed. The
 * environment is registered during static initialisation, before main runs.
 */
#include "endurance/fault_table.h"

#include <iostream>
#include <mutex>
#include <vector>

#include <gtest/gtest.h>

namespace endurance {
namespace {

std::mutex lock;
std::vector<Measured> rows;

class TablePrinter : public ::testing::Environment {
public:
    void TearDown() override
    {
        std::lock_guard<std::mutex> guard(lock);
        if (rows.empty())
            return;
        std::cout << "\n| fault | cause | call | expected | observed | ms |\n|---|---|---|---|---|---|\n";
        for (const Measured& r : rows)
            std::cout << "| " << r.fault << " | " << r.cause << " | " << r.call << " | " << r.expected << " | "
                      << r.observed << " | " << r.ms << " |\n";
        std::cout << std::flush;
    }
};

[[maybe_unused]] const ::testing::Environment* const printer = ::testing::AddGlobalTestEnvironment(new TablePrinter);

}  // namespace

void record(const Measured& row)
{
    std::lock_guard<std::mutex> guard(lock);
    rows.push_back(row);
}

}  // namespace endurance
