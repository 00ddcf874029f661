#pragma once
// korvex3d and korvex3-sim as child processes, the register keeping its fiscal drive in a state
// file: for the tests that kill either of them outright and start it again.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>

#include "support/child_process.h"
#include "support/scratch_folder.h"

namespace gateway_tests {

class ProcessTest : public ::testing::Test {
protected:
    void SetUp() override;

    // Starts the simulator on `registerPort` (0 at first: a free one, which later starts keep)
    // with the state file and `options`.
    void startSimulator(const std::vector<std::string>& options);
    // Starts korvex3d on register r1 with the journal in the test's folder and `options`.
    void startService(const std::vector<std::string>& options);
    httplib::Result post(httplib::Client& client, const std::string& key);
    // Enters the emulation mode and opens a shift through the calls route.
    void readyForSales();
    // The receipts the journal holds unsettled, by state.
    std::map<std::string, int> inFlight();
    // The register's sale documents as its state file holds them: number and item name.
    std::vector<std::pair<std::uint32_t, std::string>> registerSales();
    // The same while the register may be writing them: nothing when its files were caught
    // half-way through a change.
    std::optional<std::vector<std::pair<std::uint32_t, std::string>>> registerSalesNow();

    testing_support::ScratchFolder scratch{"korvex3d"};
    std::string folder = scratch.path();
    std::string registerAddress;
    int registerPort = 0;
    std::unique_ptr<ChildProcess> simulator;
    std::unique_ptr<ChildProcess> service;
    std::unique_ptr<httplib::Client> http;
    int servicePort = 0;
};

}  // namespace gateway_tests
