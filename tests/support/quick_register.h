#pragma once
// Simulator options for tests: tasks finish at once, so a status query never has to wait.

#include <chrono>

#include "sim/simulator.h"

namespace testing_support {

inline korvex::sim::Options quickRegister()
{
    korvex::sim::Options options;
    options.settings.taskDelay = std::chrono::milliseconds(0);
    return options;
}

}  // namespace testing_support
