/*
 * Builds "<TempDir><prefix>-<suite>-<test>-<pid>" and clears it at construction; at destruction it
 * removes it, or keeps it and names it on stderr when the current test has a failure.
 */
#include "scratch_folder.h"

#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <system_error>

#include <gtest/gtest.h>

namespace testing_support {

ScratchFolder::ScratchFolder(const std::string& prefix)
{
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // Outside a running test, such as in a global environment, "suite" stands in for both suite
    // and test names.
    path_ = ::testing::TempDir() + prefix + "-" + (test ? std::string(test->test_suite_name()) + "-" + test->name() : "suite") +
            "-" + std::to_string(getpid());
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

ScratchFolder::~ScratchFolder()
{
    if (::testing::Test::HasFailure()) {
        std::cerr << "kept for a look: " << path_ << std::endl;
        return;
    }
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace testing_support
