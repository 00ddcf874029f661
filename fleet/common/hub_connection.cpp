/*
 * Checks hub settings and turns them into a nats.c connection with its JetStream context, and puts
 * nats.c failures into words. open copies the settings into the object, builds natsOptions from
 * them one step at a time, connects, and then makes the JetStream context. Any step that fails
 * sets `error` and stops, and whatever was made so far stays with the owners in the object, which
 * free it. natsProblem words a status for this file and for the publishing code.
 */
#include "hub_connection.h"

#include <fstream>

namespace korvex3_fleet {

namespace {

// True only when `prefix` sits at position 0, because rfind starting from 0 can match nowhere
// else.
bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Only the file's first line is the password. A file with no line at all fails. A trailing '\r'
// from a CRLF file is dropped so that it is not sent as part of the password.
bool readPassword(const std::string& path, std::string& password, std::string& error)
{
    std::ifstream in(path);
    if (!in || !std::getline(in, password)) {
        error = "cannot read the password file " + path;
        return false;
    }
    if (!password.empty() && password.back() == '\r')
        password.pop_back();
    return true;
}

// Applies one nats.c setting; false with `error` naming what failed.
bool applied(natsStatus status, const char* what, std::string& error)
{
    if (status == NATS_OK)
        return true;
    error = std::string(what) + ": " + natsProblem(status);
    return false;
}

}  // namespace

std::string settingsProblem(const HubSettings& settings)
{
    if (settings.servers.empty())
        return "no hub server given";
    for (const std::string& url : settings.servers)
        if (!startsWith(url, "nats://") && !startsWith(url, "tls://"))
            return "a hub server is a nats:// or tls:// URL, not " + url;
    if (!settings.user.empty() && !settings.credsFile.empty())
        return "give a user and password file or a credentials file, not both";
    if (settings.user.empty() != settings.passwordFile.empty())
        return "a user needs its password file and a password file its user";
    if (settings.certFile.empty() != settings.keyFile.empty())
        return "a client certificate needs its key and a key its certificate";
    return {};
}

bool HubConnection::open(const HubSettings& wanted, bool keepTrying, std::string& error)
{
    // Every text handed to nats.c below is taken from settings_, the member, not from `wanted`, so
    // it lives as long as this object.
    settings_ = wanted;
    const HubSettings& settings = settings_;
    error = settingsProblem(settings);
    if (!error.empty())
        return false;
    natsOptions* rawOptions = nullptr;
    if (!applied(natsOptions_Create(&rawOptions), "cannot make the connection options", error))
        return false;
    // From here on options_ owns the options, so every early return below frees them.
    options_.reset(rawOptions);
    natsOptions* options = options_.get();

    std::vector<const char*> urls;
    bool secure = !settings.caFile.empty() || !settings.certFile.empty();
    for (const std::string& url : settings.servers) {
        urls.push_back(url.c_str());
        secure = secure || startsWith(url, "tls://");
    }
    if (!applied(natsOptions_SetServers(options, urls.data(), int(urls.size())), "bad hub servers", error))
        return false;
    if (!settings.user.empty()) {
        std::string password;
        if (!readPassword(settings.passwordFile, password, error)
            || !applied(natsOptions_SetUserInfo(options, settings.user.c_str(), password.c_str()), "bad user", error))
            return false;
    }
    if (!settings.credsFile.empty()
        && !applied(natsOptions_SetUserCredentialsFromFiles(options, settings.credsFile.c_str(), nullptr),
                    "bad credentials file", error))
        return false;
    if (secure && !applied(natsOptions_SetSecure(options, true), "TLS", error))
        return false;
    if (!settings.caFile.empty()
        && !applied(natsOptions_LoadCATrustedCertificates(options, settings.caFile.c_str()), "bad CA file", error))
        return false;
    if (!settings.certFile.empty()
        && !applied(natsOptions_LoadCertificatesChain(options, settings.certFile.c_str(), settings.keyFile.c_str()),
                    "bad client certificate or key", error))
        return false;
    if (!settings.inboxPrefix.empty()
        && !applied(natsOptions_SetCustomInboxPrefix(options, settings.inboxPrefix.c_str()), "bad inbox prefix", error))
        return false;
    if (keepTrying) {
        // A shop is often offline for hours: it never gives up, and never blocks its caller.
        // With a connected handler nats.c returns at once and connects in the background; without
        // one it would retry inside natsConnection_Connect, for ever.
        const natsConnectionHandler connectedLater = [](natsConnection*, void*) {};
        // A max reconnect of -1 puts no limit on reconnect attempts, and each attempt waits 1000
        // ms after the last one.
        if (!applied(natsOptions_SetRetryOnFailedConnect(options, true, connectedLater, nullptr), "retry", error)
            || !applied(natsOptions_SetMaxReconnect(options, -1), "reconnect", error)
            || !applied(natsOptions_SetReconnectWait(options, 1000), "reconnect wait", error))
            return false;
    }

    natsConnection* rawConnection = nullptr;
    const natsStatus connected = natsConnection_Connect(&rawConnection, options);
    // connection_ takes the handle before the status is checked, so any handle left by a failed
    // connect is freed with the object.
    connection_.reset(rawConnection);
    // With keepTrying, NATS_NOT_YET_CONNECTED is the expected answer while the hub is down and
    // counts as success. Any other status, or any failure without keepTrying, ends open.
    if (connected != NATS_OK && !(keepTrying && connected == NATS_NOT_YET_CONNECTED)) {
        error = "cannot connect to the hub: " + natsProblem(connected);
        return false;
    }
    // The JetStream context is made even on a connection that is not up yet. The Domain pointer
    // points into settings_.domain.
    jsOptions jetStreamOptions;
    jsOptions_Init(&jetStreamOptions);
    if (!settings.domain.empty())
        jetStreamOptions.Domain = settings.domain.c_str();
    jsCtx* rawJetStream = nullptr;
    if (!applied(natsConnection_JetStream(&rawJetStream, connection_.get(), &jetStreamOptions), "JetStream", error))
        return false;
    jetStream_.reset(rawJetStream);
    return true;
}

bool HubConnection::connected() const
{
    // Only the connected status counts, so this is false while nats.c reconnects and before open
    // has made a connection.
    return connection_ && natsConnection_Status(connection_.get()) == NATS_CONN_STATUS_CONNECTED;
}

// Starts with the status text, adds nats.c's last error in parentheses when it says something
// more, and adds the JetStream code in brackets when one is given.
std::string natsProblem(natsStatus status, jsErrCode code)
{
    std::string text = natsStatus_GetText(status);
    const char* last = nats_GetLastError(nullptr);
    if (last && *last && text != last)
        text += " (" + std::string(last) + ")";
    if (code != 0)
        text += " [JetStream error " + std::to_string(int(code)) + "]";
    return text;
}

}  // namespace korvex3_fleet
