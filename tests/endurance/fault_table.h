#pragma once
// The measured rows of the fault suite, printed as one markdown table when the program ends,
// ready to be copied into a note. Each test process prints the rows it ran.

#include <string>

namespace endurance {

struct Measured {
    std::string fault;
    std::string cause;
    std::string call;
    int expected;
    int observed;
    long long ms;
};

void record(const Measured& row);

}  // namespace endurance
