/*
 * Runs nats-server processes for tests. NatsServer forks the binary with a written config, sends
 * its output to a log file and learns everything, readiness included, by polling that file for
 * text. NatsHub gives each node its own loopback ports, routes every node to every cluster port,
 * and starts all nodes before waiting for a JetStream metadata leader. NatsLeaf runs one server in
 * its own temporary folder, joined to a remote as a leaf node.
 */
#include "support/nats_servers.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "support/child_process.h"

namespace korvex3_tests {

namespace {

using namespace std::chrono_literals;

// Bounds both a server's startup and a leaf's join.
const std::chrono::milliseconds kReadyWithin = 10s;
// A JetStream cluster elects its metadata leader within seconds, longer on a loaded machine.
const std::chrono::milliseconds kLeaderWithin = 30s;

// The whole log is reread from the start on every poll.
std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

// {"a", "b"} gives ["a", "b"] and an empty list gives []; items are not escaped.
std::string configList(const std::vector<std::string>& items)
{
    std::string list = "[";
    for (const std::string& item : items)
        list += (list.size() > 1 ? ", \"" : "\"") + item + "\"";
    return list + "]";
}

// The kernel picks a free port for a bind to port 0; the socket is then closed, and the set keeps
// this process from handing out the same port twice. A failed socket or bind leaves port 0, and
// the loop tries again.
int freeLoopbackPort()
{
    static std::mutex lock;
    static std::set<int> given;
    std::lock_guard<std::mutex> guard(lock);
    for (;;) {
        const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        int port = 0;
        if (bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
            && getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port = ntohs(address.sin_port);
        close(socket);
        if (port > 0 && given.insert(port).second)
            return port;
    }
}

TemporaryFolder::TemporaryFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "korvex3-nats-XXXXXX").string();
    // On failure path_ stays empty, and the destructor removes nothing.
    if (mkdtemp(pattern.data()))
        path_ = pattern;
}

TemporaryFolder::~TemporaryFolder()
{
    std::error_code ignored;
    if (!path_.empty())
        std::filesystem::remove_all(path_, ignored);
}

NatsServer::NatsServer(std::string name, std::string folder) : name_(std::move(name)), folder_(std::move(folder)) {}

NatsServer::~NatsServer() { kill(); }

bool NatsServer::start(const std::string& config, const std::map<std::string, std::string>& environment,
                       std::string& error)
{
    const std::string configPath = folder_ + "/" + name_ + ".conf";
    const std::string logPath = folder_ + "/" + name_ + ".log";
    std::ofstream(configPath) << config;
    // O_TRUNC empties the log of an earlier run, so the readiness check cannot match its old
    // lines; O_CLOEXEC closes this descriptor at exec while the dup2 copies stay open in the
    // server.
    const int logFile = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (logFile < 0) {
        error = "cannot write " + logPath;
        return false;
    }
    pid_ = fork();
    if (pid_ == 0) {
        gateway_tests::dieWithTheTest();
        // The environment is changed in the child only.
        for (const auto& [variable, value] : environment)
            setenv(variable.c_str(), value.c_str(), 1);
        dup2(logFile, STDOUT_FILENO);
        dup2(logFile, STDERR_FILENO);
        execlp("nats-server", "nats-server", "-c", configPath.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(logFile);
    // A failed fork leaves pid_ at -1, which fails here and makes kill() do nothing.
    if (pid_ > 0 && waitForLog("Server is ready", kReadyWithin))
        return true;
    // A missing binary ends the child with 127, which waitForLog sees as a reaped child, so this
    // path reports it with whatever the log holds.
    error = "nats-server " + name_ + " did not start: " + log();
    kill();
    return false;
}

bool NatsServer::waitForLog(const std::string& text, std::chrono::milliseconds within)
{
    const auto deadline = std::chrono::steady_clock::now() + within;
    for (;;) {
        // The log is checked before the process, so text written just before the server exited
        // still counts.
        if (log().find(text) != std::string::npos)
            return true;
        int status = 0;
        if (pid_ > 0 && waitpid(pid_, &status, WNOHANG) == pid_)
            pid_ = -1;  // reaped: its number may soon be another process's
        if (pid_ <= 0 || std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(20ms);  // polling the log file: nats-server tells nothing else
    }
}

std::string NatsServer::log() const { return readAll(folder_ + "/" + name_ + ".log"); }

void NatsServer::kill() { end(SIGKILL); }

void NatsServer::stop() { end(SIGTERM); }

// waitpid blocks with no timeout, so after SIGTERM this waits for the server to shut down by
// itself.
void NatsServer::end(int signal)
{
    if (pid_ <= 0)
        return;
    ::kill(pid_, signal);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

NatsHub::NatsHub(NatsHubOptions options) : options_(std::move(options))
{
    for (int i = 0; i < options_.nodes; ++i) {
        Node node;
        // Nodes are named n1, n2 and so on, which also names their config, log and store files.
        node.server = std::make_unique<NatsServer>("n" + std::to_string(i + 1), folder());
        node.client = freeLoopbackPort();
        node.cluster = freeLoopbackPort();
        node.leaf = freeLoopbackPort();
        node.monitor = freeLoopbackPort();
        nodes_.push_back(std::move(node));
    }
}

std::string NatsHub::configOf(int index) const
{
    const Node& node = nodes_[index];
    std::ostringstream config;
    config << "server_name: " << node.server->name() << "\n"
           << "listen: \"127.0.0.1:" << node.client << "\"\n"
           << "http: \"127.0.0.1:" << node.monitor << "\"\n"
           << "jetstream { store_dir: \"" << folder() << "/" << node.server->name() << "-store\", domain: "
           << options_.domain << " }\n"
           << "leafnodes { listen: \"127.0.0.1:" << node.leaf << "\" }\n";
    if (nodes_.size() > 1) {
        std::vector<std::string> routes;
        // Every node lists all cluster ports, its own included, so each config has the same
        // routes.
        for (const Node& peer : nodes_)
            routes.push_back("nats-route://127.0.0.1:" + std::to_string(peer.cluster));
        config << "cluster { name: " << options_.domain << ", listen: \"127.0.0.1:" << node.cluster
               << "\", routes: " << configList(routes) << " }\n";
    }
    // extraConfig comes last, after the generated settings.
    config << options_.extraConfig << "\n";
    return config.str();
}

bool NatsHub::ready(int index, std::chrono::milliseconds within, std::string& error)
{
    NatsServer& server = *nodes_[index].server;
    // A clustered node serves JetStream once it knows the metadata leader, itself or another.
    if (nodes_.size() == 1 || server.waitForLog("metadata leader", within))
        return true;
    error = "nats-server " + server.name() + " found no JetStream leader: " + server.log();
    return false;
}

bool NatsHub::hasLeader() const
{
    // Only the line a node writes when it becomes leader itself is matched.
    return std::any_of(nodes_.begin(), nodes_.end(), [](const Node& node) {
        return node.server->log().find("Self is new JetStream cluster metadata leader") != std::string::npos;
    });
}

// Nodes already running are not started again.
bool NatsHub::start(std::string& error)
{
    // Each node waits for its peers' routes before electing, so all start before any is waited for.
    for (int i = 0; i < int(nodes_.size()); ++i)
        if (!nodes_[i].server->running() && !nodes_[i].server->start(configOf(i), options_.environment, error))
            return false;
    // One deadline covers all nodes, so later nodes get what the earlier ones left; once it has
    // passed, std::max gives 0ms and waitForLog checks the log once.
    const auto deadline = std::chrono::steady_clock::now() + kLeaderWithin;
    for (int i = 0; i < int(nodes_.size()); ++i) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (ready(i, std::max(left, 0ms), error))
            continue;
        // After the whole hub was away, nats-server 2.9 may leave a node catching up the metadata
        // long after the others elected a leader, which answers JetStream's requests meanwhile.
        if (!nodes_[i].server->running() || !hasLeader())
            return false;
        // The node is accepted because another node has a leader, so the error ready() wrote is
        // dropped.
        error.clear();
    }
    return true;
}

void NatsHub::killNode(int index) { nodes_.at(index).server->kill(); }

bool NatsHub::restartNode(int index, std::string& error)
{
    // The node is killed even if already down; start() then empties its log, so ready() waits for
    // this run's own leader line.
    nodes_.at(index).server->kill();
    return nodes_[index].server->start(configOf(index), options_.environment, error)
           && ready(index, kLeaderWithin, error);
}

void NatsHub::stopAll()
{
    // Nodes stop one after another, each waited for before the next.
    for (Node& node : nodes_)
        node.server->stop();
}

std::vector<std::string> NatsHub::clientUrls() const
{
    std::vector<std::string> urls;
    for (const Node& node : nodes_)
        urls.push_back("nats://127.0.0.1:" + std::to_string(node.client));
    return urls;
}

std::vector<std::string> NatsHub::leafUrls() const
{
    std::vector<std::string> urls;
    for (const Node& node : nodes_)
        urls.push_back("nats-leaf://127.0.0.1:" + std::to_string(node.leaf));
    return urls;
}

// The server is named leaf and keeps its config, log and store in this leaf's own temporary
// folder.
NatsLeaf::NatsLeaf(std::string domain, std::string remote)
    : domain_(std::move(domain)),
      remote_(std::move(remote)),
      server_(std::make_unique<NatsServer>("leaf", folder_.path()))
{
    client_ = freeLoopbackPort();
    monitor_ = freeLoopbackPort();
}

bool NatsLeaf::start(std::string& error)
{
    std::ostringstream config;
    // remote_ is pasted verbatim between the braces of the single remotes entry, so it must be
    // that entry's config text.
    config << "server_name: leaf-" << domain_ << "\n"
           << "listen: \"127.0.0.1:" << client_ << "\"\n"
           << "http: \"127.0.0.1:" << monitor_ << "\"\n"
           << "jetstream { store_dir: \"" << folder_.path() << "/store\", domain: " << domain_ << " }\n"
           << "leafnodes { remotes: [ { " << remote_ << " } ] }\n";
    return server_->start(config.str(), {}, error);
}

// Joining is seen only through the log, within the same 10 seconds as startup.
bool NatsLeaf::waitJoined() { return server_->waitForLog("Leafnode connection created", kReadyWithin); }

std::string NatsLeaf::clientUrl() const { return "nats://127.0.0.1:" + std::to_string(client_); }

}  // namespace korvex3_tests
