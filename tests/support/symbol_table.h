#pragma once
// The symbols nm lists for a built program or library, for the tests that check what a binary
// defines and what it takes from elsewhere.

#include <set>
#include <string>

namespace testing_support {

// The raw (mangled) names nm prints with `options` ("-D --defined-only", "--undefined-only"),
// without their version suffix ("@KORVEX3", "@@Qt_5"); empty when nm cannot be run or lists nothing.
std::set<std::string> listedSymbols(const std::string& file, const std::string& options);

}  // namespace testing_support
