#pragma once
// The programs stop on SIGINT or SIGTERM taken by sigwait at one place, not by a handler:
// blocking them here, before any thread starts, keeps every later thread from receiving them.

#include <signal.h>

namespace korvex::sim {

inline sigset_t blockStopSignals()
{
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    return stopSignals;
}

}  // namespace korvex::sim
