// korvex3d: serves fiscal registers over HTTP until SIGINT or SIGTERM.
#include <csignal>
#include <iostream>
#include <thread>

#include "http_gateway.h"
#include "reconcile.h"
#include "settings.h"
#include "sim/cli/stop_signals.h"

int main(int argc, char** argv)
{
    const korvex3d::ParsedSettings parsed = korvex3d::parseSettings(argc, argv);
    const std::string problem = parsed.settings ? korvex3d::checkSettings(*parsed.settings) : parsed.error;
    if (!problem.empty()) {
        std::cerr << "korvex3d: " << problem << "\n\n" << korvex3d::kUsage;
        return 2;
    }
    if (parsed.settings->help) {
        std::cout << korvex3d::kUsage;
        return 0;
    }

    if (parsed.settings->reconcile) {
        korvex3_initialize();
        return korvex3d::reconcile(*parsed.settings, std::cout);
    }

    const sigset_t stopSignals = korvex::sim::blockStopSignals();
    std::signal(SIGPIPE, SIG_IGN);
    // A journal past the file size limit must fail its write (and say so), not end the process.
    std::signal(SIGXFSZ, SIG_IGN);

    korvex3_initialize();
    korvex3d::HttpGateway gateway(*parsed.settings);
    std::string error;
    int port = 0;
    try {
        port = gateway.start(error);
    } catch (const std::exception& failure) {
        error = failure.what();
    }
    if (port == 0) {
        std::cerr << "korvex3d: " << error << "\n";
        return 1;
    }
    // The port matters when --listen named port 0 (tests and scripts read this line).
    std::cout << "korvex3d listening on " << gateway.service().settings().listenHost << ":" << port << " with";
    for (const auto& worker : gateway.service().workers())
        std::cout << " " << worker->id() << "=" << worker->address();
    std::cout << std::endl;

    std::thread stopper([&gateway, &stopSignals] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        gateway.stop();
    });
    gateway.serve();
    stopper.join();
    return 0;
}
