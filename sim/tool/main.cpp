// korvex3-sim: the simulated register as a program, until SIGINT or SIGTERM.
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "sim/cli/arguments.h"
#include "sim/cli/stop_signals.h"
#include "sim/simulator.h"

int main(int argc, char** argv)
{
    std::string error;
    const std::vector<std::string> words(argv + 1, argv + argc);
    const std::optional<korvex::sim::Arguments> arguments = korvex::sim::parseArguments(words, error);
    if (!arguments) {
        std::cerr << "korvex3-sim: " << error << "\n\n" << korvex::sim::kUsage;
        // The exit code is 2 for bad arguments, 1 when the simulator cannot start and 0 otherwise.
        return 2;
    }
    if (arguments->help) {
        std::cout << korvex::sim::kUsage;
        return 0;
    }

    // Blocked before start() creates any thread, so every thread inherits the mask and SIGINT or
    // SIGTERM reach the sigwait below instead of ending the process.
    const sigset_t stopSignals = korvex::sim::blockStopSignals();

    korvex::sim::Simulator simulator(arguments->options);
    // Faults are queued before start(), so they are in place before any connection can arrive.
    for (const korvex::sim::Fault& fault : arguments->faults)
        simulator.faults().add(fault);
    if (!simulator.start(&error)) {
        std::cerr << "korvex3-sim: " << error << "\n";
        return 1;
    }
    // std::endl flushes, so a script reading the output sees the address at once.
    std::cout << "korvex3-sim listening on " << simulator.address() << std::endl;
    int signal = 0;
    sigwait(&stopSignals, &signal);
    simulator.stop();
    return 0;
}
