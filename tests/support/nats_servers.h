#pragma once
// Real nats-server processes for the fleet's tests: a JetStream hub of one or three nodes and
// leaf nodes with JetStream domains of their own. Every listen address (clients, routes, leaf
// nodes, monitoring) is 127.0.0.1; the ports are picked by the kernel and remembered, so a node
// killed and started again comes back where its peers and clients look for it. Stores, config
// files and logs go to a temporary folder that goes with the object.

#include <sys/types.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace korvex3_tests {

// One nats-server; its whole configuration is text written to its own file at each start.
class NatsServer {
public:
    NatsServer(std::string name, std::string folder);
    ~NatsServer();  // SIGKILL when still running
    NatsServer(const NatsServer&) = delete;
    NatsServer& operator=(const NatsServer&) = delete;

    // Starts it with `config` and `environment` (variables the config names as $NAME); false
    // with `error` set when it ended or was not ready within ten seconds.
    bool start(const std::string& config, const std::map<std::string, std::string>& environment, std::string& error);
    void kill();  // SIGKILL: a crash
    void stop();  // SIGTERM: a clean end
    bool running() const { return pid_ > 0; }

    // True once the log of the current start holds `text`, waiting at most `within`; false at
    // once when the server ended, which it then no longer counts as running.
    bool waitForLog(const std::string& text, std::chrono::milliseconds within);
    std::string log() const;

    const std::string& name() const { return name_; }
    const std::string& folder() const { return folder_; }

private:
    void end(int signal);

    std::string name_;
    std::string folder_;
    pid_t pid_ = -1;
};

// A port on 127.0.0.1 that the kernel found free, never the same one twice in a test program.
int freeLoopbackPort();

// A folder under the temporary directory, removed with everything in it when the object goes.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

struct NatsHubOptions {
    int nodes = 3;
    std::string domain = "hub";
    // Text put into every node's configuration: accounts, users and their permissions, TLS.
    std::string extraConfig;
    std::map<std::string, std::string> environment;
};

// The hub: one node, or a JetStream cluster of three with routes between them.
class NatsHub {
public:
    explicit NatsHub(NatsHubOptions options = {});

    // Starts every node not running and waits until each knows JetStream's metadata leader, or at
    // least until one of them is that leader and all still run; false with `error` set. The ports
    // are fixed from construction on, so clients may be pointed at a hub that is not up yet.
    bool start(std::string& error);
    void killNode(int index);
    bool restartNode(int index, std::string& error);  // on its ports and store, then caught up
    void stopAll();

    // nats://127.0.0.1:PORT of each node, for clients.
    std::vector<std::string> clientUrls() const;
    // nats-leaf://127.0.0.1:PORT of each node, for leaf nodes' remotes.
    std::vector<std::string> leafUrls() const;
    const std::string& folder() const { return folder_.path(); }
    NatsServer& node(int index) { return *nodes_.at(index).server; }

private:
    struct Node {
        std::unique_ptr<NatsServer> server;
        int client = 0, cluster = 0, leaf = 0, monitor = 0;
    };
    std::string configOf(int index) const;
    bool ready(int index, std::chrono::milliseconds within, std::string& error);
    bool hasLeader() const;

    NatsHubOptions options_;
    TemporaryFolder folder_;
    std::vector<Node> nodes_;
};

// A shop's leaf node: its own JetStream domain, joined to the hub through its leaf ports.
class NatsLeaf {
public:
    // `remote` is the remote block's members without braces, e.g. urls and credentials.
    NatsLeaf(std::string domain, std::string remote);
    bool start(std::string& error);
    void kill() { server_->kill(); }
    // True once its connection to the hub is made, waiting ten seconds at most.
    bool waitJoined();
    std::string clientUrl() const;
    NatsServer& server() { return *server_; }

private:
    std::string domain_;
    std::string remote_;
    TemporaryFolder folder_;
    std::unique_ptr<NatsServer> server_;
    int client_ = 0, monitor_ = 0;
};

// "[\"a\", \"b\"]" for a configuration file.
std::string configList(const std::vector<std::string>& items);

}  // namespace korvex3_tests
