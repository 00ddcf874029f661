/*
 * Sets up the one connection a command uses. Session::open initializes the library, optionally
 * raises its log and turns on a trace file, and starts an in-process simulator when asked, taking
 * its address. It then opens the connection and, for the simulator, runs the steps that bring the
 * register to the requested start. The Connection records the handle, the timeout and an address
 * with a port for error messages. The destructor closes the handle while the simulator member
 * still exists.
 */
#include "session.h"

#include "exit_status.h"
#include "log_switch.h"
#include "sim/simulator.h"

namespace korvex3_cli {

// A bracketed IPv6 address has a port only when a colon follows the closing bracket: "[::1]" gives
// "[::1]:8080", while "[::1]:9000" stays as it is. Without brackets any colon counts as a port, so
// "host" gives "host:8080".
std::string withDefaultPort(const std::string& address)
{
    const auto colon = address.rfind(':');
    if (!address.empty() && address[0] == '[') {  // [IPv6] or [IPv6]:port
        const auto bracket = address.find(']');
        const bool named = colon != std::string::npos && bracket != std::string::npos && colon > bracket;
        return named ? address : address + ":8080";
    }
    return colon == std::string::npos ? address + ":8080" : address;
}

Session::Session() = default;

Session::~Session()
{
    // A handle is stored only when korvex3_open returned a positive one. The destructor body runs
    // before members are destroyed, so the simulator is still up when the close goes out.
    if (connection_.handle > 0)
        korvex3_close(connection_.handle);  // before the simulator goes away
}

std::optional<int> Session::open(Console& console, const Options& options, bool simulate, SimStart start)
{
    korvex3_initialize();
    if (options.log) {
        const std::string path = raiseLibraryLog();
        console.err << "log: debug records of the library go to "
                    << (path.empty() ? std::string("no file (the library could not open its log file, whose folder's parent "
                                                  "must exist)")
                                    : path)
                    << " and are shown here\n";
    }
    if (!options.trace.empty()) {
        korvex3_set_trace_mask(options.traceMask ? 1 : 0);
        // A trace that cannot be set is a usage error, and it stops the run before any simulator
        // or connection is started.
        if (korvex3_set_trace(options.trace.c_str()) != 0) {
            console.err << "korvex3: cannot write the trace " << options.trace << '\n';
            return kExitUsage;
        }
    }
    std::string address = options.address;
    if (simulate) {
        simulator_ = std::make_unique<korvex::sim::Simulator>();
        std::string error;
        if (!simulator_->start(&error)) {
            console.err << "the simulated register did not start: " << error << '\n';
            return kExitUnknownCode;
        }
        address = simulator_->address();
        console.err << "simulated register listening on " << address << '\n';
    }
    connection_.timeout = options.timeout;
    // Only the address kept for messages gets the default port; korvex3_open receives the address
    // as given.
    connection_.where.address = withDefaultPort(address);
    connection_.where.timeout = options.timeout;
    const char* info = nullptr;
    const int handle = korvex3_open(address.c_str(), options.timeout, info);
    // A positive value is a connection handle. Anything else is a result code, which is reported
    // through resultLine and mapped to an exit status.
    if (handle > 0) {
        connection_.handle = handle;
        if (!simulate)
            return std::nullopt;
        // With the simulator, the run goes on only if the start steps succeed. On failure the
        // handle stays stored and the destructor closes it.
        const auto failed = prepareSimulated(console, handle, options.timeout, start);
        if (!failed)
            return std::nullopt;
        console.err << "the simulated register could not be made ready: " << *failed << '\n';
        return kExitUnknownCode;
    }
    console.err << "opening the connection: " << resultLine(handle, connection_.where, std::nullopt) << '\n';
    return exitStatusOf(handle, false);
}

}  // namespace korvex3_cli
