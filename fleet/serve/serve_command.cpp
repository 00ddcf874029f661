/*
 * Turns the serve command's request into settings and runs the console until asked to stop.
 * serveSettingsOf parses --listen, reads the token from a file or the environment, and then checks
 * the result with serveProblem. runServe starts a ConsoleServer, prints its address and serves on
 * the calling thread. A second thread turns the stop flag into console.stop().
 */
#include "serve_command.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace korvex3_fleet {

namespace {

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    const auto last = text.find_last_not_of(" \t\r\n");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// HOST:PORT, the host of an IPv6 address in brackets; no name is looked up here.
bool listenOf(const std::string& text, ServeSettings& settings, std::string& error)
{
    // The last colon splits the text, so "[::1]:8490" gives host "[::1]", stripped of its brackets
    // below to "::1", and port 8490.
    const std::size_t colon = text.rfind(':');
    std::string host = colon == std::string::npos ? std::string() : text.substr(0, colon);
    const std::string port = colon == std::string::npos ? std::string() : text.substr(colon + 1);
    int number = -1;
    // A port with anything after its digits, such as "80a", leaves end short of the string's end
    // and is refused, as is an empty port; port 0 passes.
    const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), number);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    if (host.empty() || ec != std::errc() || end != port.data() + port.size() || number < 0 || number > 65535) {
        error = "--listen takes HOST:PORT, such as 127.0.0.1:8490, not " + text;
        return false;
    }
    settings.host = host;
    settings.port = number;
    return true;
}

}  // namespace

bool serveSettingsOf(const ServeRequest& request, ServeSettings& settings, std::string& error)
{
    if (!listenOf(request.listen, settings, error))
        return false;
    settings.healthEvery = request.healthEvery;
    // A token file takes precedence over the environment variable; only its first line is read,
    // trimmed, and an empty one is an error.
    if (!request.tokenFile.empty()) {
        std::ifstream file(request.tokenFile);
        std::string line;
        if (!file || !std::getline(file, line) || (settings.token = trimmed(line)).empty()) {
            error = "no token in " + request.tokenFile;
            return false;
        }
    } else if (const char* token = std::getenv(kTokenVariable)) {
        // An environment token that trims to nothing leaves the token empty, which serveProblem
        // then refuses unless the host is loopback.
        settings.token = trimmed(token);
    }
    error = serveProblem(settings);
    return error.empty();
}

bool runServe(jsCtx* jetStream, const ServeSettings& settings, const std::atomic<bool>& stop, std::ostream& out,
              std::string& error)
{
    ConsoleServer console(jetStream, settings);
    const int port = console.start(error);
    if (port == 0) {
        error = "cannot listen on " + settings.host + ":" + std::to_string(settings.port) + ": " + error;
        return false;
    }
    // An IPv6 host is put back in brackets so that the printed address reads as a URL.
    const std::string host = settings.host.find(':') == std::string::npos ? settings.host : "[" + settings.host + "]";
    // Scripts and tests read the port from this line when --listen named port 0.
    out << "korvex3-fleet console on http://" << host << ":" << port << "/" << std::endl;
    // The stop flag is polled every 100 ms; console.stop() makes serve() below return.
    std::thread stopper([&console, &stop] {
        while (!stop)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        console.stop();
    });
    console.serve();
    stopper.join();
    return true;
}

}  // namespace korvex3_fleet
