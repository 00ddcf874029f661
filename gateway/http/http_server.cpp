/*
 * Runs an HTTP/1.1 server on one Boost.Asio loop. accept re-arms itself after each connection;
 * past the connection limit it answers with a ready-made 503. Each accepted socket becomes a
 * Session, which stays alive through the shared pointers held by its pending operations. A Session
 * reads a header and then a body under time and size bounds, converts the message to HttpRequest
 * and hands it to the handler. The reply is posted back to the loop and written, and then the
 * connection either reads its next request or closes. HttpServerState is shared by the server, the
 * accept chain and the sessions, and its session registry lets stop() close them all.
 */
#include "http_server.h"

#include <sys/resource.h>
#include <sys/socket.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <set>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>

namespace korvex3d {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

class Session;

// Descriptors kept for the journal, the registers and the rest of the process.
constexpr rlim_t kSpareDescriptors = 256;

// The same envelope that sendError builds, for answers the server gives before any handler sees
// the request.
std::string errorBody(const std::string& code, const std::string& message)
{
    return nlohmann::json{{"error", {{"code", code}, {"message", message}}}}.dump() + "\n";
}

// Raises the soft limit on open descriptors as far as `wanted` allows; the connections that fit.
std::size_t descriptorRoom(std::size_t wanted)
{
    rlimit limit{};
    // Without the current limit, the wanted count is returned unchanged.
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return wanted;
    // With 1000 wanted, 1256 are needed. A soft limit of 1024 under a hard limit of 4096 is raised
    // to 1256, and 1000 connections fit. A hard limit of 1024 keeps the soft limit at 1024, and
    // only 768 fit.
    const rlim_t needed = rlim_t(wanted) + kSpareDescriptors;
    if (limit.rlim_cur < needed) {
        // Whatever setrlimit does, the getrlimit after it reads back the limit now in force.
        limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? needed : std::min(needed, limit.rlim_max);
        ::setrlimit(RLIMIT_NOFILE, &limit);
        ::getrlimit(RLIMIT_NOFILE, &limit);
    }
    // A soft limit at or below the spare count still allows one connection.
    return limit.rlim_cur > kSpareDescriptors ? std::min<std::size_t>(wanted, limit.rlim_cur - kSpareDescriptors) : 1;
}

}  // namespace

struct HttpServerState {
    HttpLimits limits;
    HttpServer::Handler handler;
    // True only while run() is inside io.run(); the destructor reads it to decide whether it may
    // drain the loop itself.
    std::atomic<bool> running{false};
    std::mutex sessionsLock;
    // Raw pointers: each Session adds itself in its constructor and removes itself in its
    // destructor, so the set both counts open connections for accept and lists them for stop.
    std::set<Session*> sessions;
    // Last, so that handlers still queued on the loop are destroyed while the members above live.
    asio::io_context io{1};
    tcp::acceptor acceptor{io};
};

namespace {

class Session : public std::enable_shared_from_this<Session> {
public:
    // flat_buffer's argument is its maximum size: the header limit plus 4096 bytes of slack.
    Session(tcp::socket socket, HttpServerState& server)
        : server_(server), stream_(std::move(socket)), buffer_(server.limits.headerBytes + 4096)
    {
        std::lock_guard<std::mutex> guard(server_.sessionsLock);
        server_.sessions.insert(this);
    }
    ~Session()
    {
        std::lock_guard<std::mutex> guard(server_.sessionsLock);
        server_.sessions.erase(this);
    }

    // Called once, right after make_shared, because shared_from_this in the reads needs the owning
    // shared pointer to exist already.
    void start()
    {
        beast::error_code ignored;
        stream_.socket().set_option(tcp::no_delay(true), ignored);  // an answer goes out whole, at once
        readHeader(server_.limits.headerTime);
    }

    // On the loop thread only.
    void close()
    {
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
        stream_.socket().close(ignored);
    }

private:
    void readHeader(std::chrono::seconds within)
    {
        // A fresh parser for each request, since a parser handles one message; on a keep-alive
        // connection every request gets the limits anew.
        parser_.emplace();
        parser_->header_limit(std::uint32_t(server_.limits.headerBytes));
        parser_->body_limit(server_.limits.bodyBytes);
        // The deadline covers the whole header read, so a client trickling bytes is cut off at
        // headerTime.
        stream_.expires_after(within);
        http::async_read_header(stream_, buffer_, *parser_,
                                [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onHeader(ec); });
    }

    void onHeader(beast::error_code ec)
    {
        if (ec)
            return failed(ec);
        const auto& message = parser_->get();
        // Beast's header limit counts bytes, not fields, so the field count is checked here once
        // the header is in.
        if (std::size_t(std::distance(message.begin(), message.end())) > server_.limits.headerCount)
            return refuse(431, "header_too_large",
                          "more than " + std::to_string(server_.limits.headerCount) + " header fields");
        // Done already when the header announces no body, such as a GET without Content-Length.
        if (parser_->is_done())
            return dispatch();
        // A body has a grace period plus its length at the minimum rate: a client that sends it
        // slower holds a connection for nothing.
        const std::uint64_t bytes = parser_->content_length().value_or(server_.limits.bodyBytes);
        stream_.expires_after(server_.limits.bodyGrace +
                              std::chrono::seconds(bytes / server_.limits.bodyBytesPerSecond));
        if (beast::iequals(message[http::field::expect], "100-continue")) {
            // The interim 100 Continue answer lives in a shared pointer captured by the write's
            // handler, because the write reads it until it completes.
            auto proceed = std::make_shared<http::response<http::empty_body>>(http::status::continue_, message.version());
            return http::async_write(stream_, *proceed,
                                     [self = shared_from_this(), proceed](beast::error_code ec, std::size_t) {
                                         if (ec)
                                             return self->failed(ec);
                                         self->readBody();
                                     });
        }
        readBody();
    }

    void readBody()
    {
        http::async_read(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec)
                return self->failed(ec);
            self->dispatch();
        });
    }

    void failed(beast::error_code ec)
    {
        // Limit errors from either read get their specific answers before the general test for
        // parse errors.
        if (ec == http::error::header_limit)
            return refuse(431, "header_too_large",
                          "the request's header is longer than " + std::to_string(server_.limits.headerBytes) + " bytes");
        if (ec == http::error::body_limit)
            return refuse(413, "body_too_large", "the request body is larger than the service accepts");
        // The parser's own errors mean a malformed request; the rest, a closed or stalled connection.
        if (ec.category() == http::make_error_code(http::error::end_of_stream).category() &&
            ec != http::error::end_of_stream && ec != http::error::partial_message)
            return refuse(400, "malformed_request", "the request is not well-formed HTTP: " + ec.message());
        // end_of_stream (a client closing between requests), partial_message (closing
        // mid-request), timeouts and socket errors all end here without an answer.
        close();  // the client left, was too slow, or the service is stopping
    }

    void dispatch()
    {
        // release moves the message out of the parser, which readHeader replaces before the next
        // request.
        http::request<http::string_body> message = parser_->release();
        version_ = message.version();
        // Kept for the answer, which is written later, after the message is gone.
        keepAlive_ = message.keep_alive();
        HttpRequest request;
        request.method = std::string(message.method_string());
        const std::string_view target(message.target().data(), message.target().size());
        const std::size_t mark = target.find('?');
        // The path is decoded with '+' left as it is, while the query stays raw for param to
        // decode pair by pair.
        const auto path = percentDecoded(target.substr(0, mark), false);
        // A path that fails to decode or lacks a leading '/', such as "*" or an absolute URL, is
        // refused, so pathSegments always sees a leading slash.
        if (!path || path->empty() || path->front() != '/')
            return refuse(400, "malformed_request", "the request's path is not well-formed");
        request.path = *path;
        request.query = mark == std::string_view::npos ? std::string() : std::string(target.substr(mark + 1));
        for (const auto& field : message) {
            std::string name(field.name_string());
            // Names are lower-cased so that HttpRequest::header compares exactly; values keep
            // their case, and repeated fields stay separate entries.
            for (char& c : name)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            request.headers.emplace_back(std::move(name), std::string(field.value()));
        }
        request.body = std::move(message.body());
        stream_.expires_never();  // the handler takes what time its register needs
        // The reply may come from any thread. Posting to the stream's executor moves the write
        // onto the loop thread, and the captured self keeps the session until then.
        server_.handler(std::move(request), [self = shared_from_this()](HttpResponse response) {
            auto executor = self->stream_.get_executor();
            asio::post(executor, [self, response = std::move(response)]() mutable { self->write(std::move(response), false); });
        });
    }

    // Error answers always close the connection afterwards, since the rest of the rejected request
    // may still be unread in the socket.
    void refuse(int status, const std::string& code, const std::string& message)
    {
        HttpResponse response;
        response.status = status;
        response.contentType = "application/json";
        response.body = errorBody(code, message);
        write(std::move(response), true);
    }

    void write(HttpResponse response, bool thenClose)
    {
        auto out = std::make_shared<http::response<http::string_body>>(http::int_to_status(unsigned(response.status)),
                                                                       version_ ? version_ : 11);
        if (!response.contentType.empty())
            out->set(http::field::content_type, response.contentType);
        // insert rather than set, so a header added twice is sent twice.
        for (auto& [name, value] : response.headers)
            out->insert(name, value);
        out->body() = std::move(response.body);
        out->keep_alive(keepAlive_ && !thenClose);
        // prepare_payload sets Content-Length from the body.
        out->prepare_payload();
        // The write has its own deadline, so a client that stops reading cannot hold the
        // connection.
        stream_.expires_after(server_.limits.writeTime);
        http::async_write(stream_, *out, [self = shared_from_this(), out](beast::error_code ec, std::size_t) {
            // After close no operation holds the session, so it is destroyed once this handler
            // returns.
            if (ec || !out->keep_alive())
                return self->close();
            // On keep-alive, the next request gets a fresh header deadline.
            self->readHeader(self->server_.limits.headerTime);
        });
    }

    HttpServerState& server_;
    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    unsigned version_ = 11;
    bool keepAlive_ = false;
};

// Past the connection bound a client gets its answer at once instead of waiting in the backlog.
void refuseAtTheDoor(tcp::socket socket)
{
    // Built once on first use and reused for every refused connection.
    static const std::string answer = [] {
        const std::string body = errorBody("too_many_connections", "the service has too many connections; try again");
        return "HTTP/1.1 503 Service Unavailable\r\nConnection: close\r\nRetry-After: 1\r\n"
               "Content-Type: application/json\r\nContent-Length: " +
               std::to_string(body.size()) + "\r\n\r\n" + body;
    }();
    (void)::send(socket.native_handle(), answer.data(), answer.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    // The send is non-blocking and its result is ignored: a client whose socket buffer is full
    // gets no answer, and MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE.
    beast::error_code ignored;
    socket.close(ignored);
}

void accept(const std::shared_ptr<HttpServerState>& state)
{
    state->acceptor.async_accept([state](beast::error_code ec, tcp::socket socket) {
        // Once stop() has closed the acceptor, the pending accept completes and this check ends
        // the chain instead of re-arming it.
        if (!state->acceptor.is_open())
            return;
        if (ec) {
            // Out of descriptors, say: try again shortly instead of spinning.
            auto pause = std::make_shared<asio::steady_timer>(state->io, std::chrono::milliseconds(50));
            return pause->async_wait([state, pause](beast::error_code) { accept(state); });
        }
        std::size_t open = 0;
        {
            std::lock_guard<std::mutex> guard(state->sessionsLock);
            // Read under the lock, since sessions leave the set from their destructors.
            open = state->sessions.size();
        }
        if (open >= state->limits.connections)
            refuseAtTheDoor(std::move(socket));
        else
            std::make_shared<Session>(std::move(socket), *state)->start();
        // Re-armed after every completed accept, so one accept is pending at a time.
        accept(state);
    });
}

}  // namespace

// A shared pointer, so that accept handlers and posted work can keep the state alive past the
// server object.
HttpServer::HttpServer(HttpLimits limits, Handler handler) : state_(std::make_shared<HttpServerState>())
{
    state_->limits = limits;
    state_->handler = std::move(handler);
}

HttpServer::~HttpServer()
{
    // stop only posts its work, and nothing closes until the loop runs it.
    stop();
    // Runs what is left, the operations the closing aborted among them, so that none of them
    // keeps the state alive.
    if (!state_->running) {
        // run() has returned once, and io_context will not run again until it is restarted. This
        // run executes stop's posted handler and the handlers of every aborted operation, which
        // releases their shared pointers.
        state_->io.restart();
        state_->io.run();
    }
}

int HttpServer::bind(const std::string& host, int port, std::string& error)
{
    beast::error_code ec;
    tcp::endpoint endpoint;
    // "localhost" is taken as the IPv4 loopback literal. Other names that are not address literals
    // go through the resolver, and only the first endpoint it returns is used.
    const auto address = asio::ip::make_address(host == "localhost" ? "127.0.0.1" : host, ec);
    if (!ec) {
        endpoint = tcp::endpoint(address, std::uint16_t(port));
    } else {
        tcp::resolver resolver(state_->io);
        const auto found = resolver.resolve(host, std::to_string(port), ec);
        if (ec || found.empty()) {
            error = "cannot listen on " + host + ": " + (ec ? ec.message() : "no address");
            return 0;
        }
        endpoint = found.begin()->endpoint();
    }
    auto& acceptor = state_->acceptor;
    // SO_REUSEADDR lets a restart bind past connections in TIME_WAIT; unlike SO_REUSEPORT it
    // never lets a second process listen on the same address.
    if (acceptor.open(endpoint.protocol(), ec) || acceptor.set_option(tcp::acceptor::reuse_address(true), ec) ||
        acceptor.bind(endpoint, ec) || acceptor.listen(asio::socket_base::max_listen_connections, ec)) {
        // ec holds the error of the first step that failed, since the || chain stops there; the
        // half-set-up acceptor is closed so no socket stays open.
        error = ec.message();
        beast::error_code ignored;
        acceptor.close(ignored);
        return 0;
    }
    // Bounded by descriptors only after listen succeeds, and before accept starts reading the
    // limit.
    state_->limits.connections = descriptorRoom(state_->limits.connections);
    accept(state_);
    // Read back from the socket, so a request for port 0 returns the port the system chose.
    return acceptor.local_endpoint().port();
}

void HttpServer::run()
{
    // io.run() returns only when no work is left: no pending accept, no session operation, no
    // posted handler.
    state_->running = true;
    state_->io.run();
    state_->running = false;
}

void HttpServer::stop()
{
    // Posted so that the acceptor and sessions are touched only on the loop thread, where close()
    // must run. Closing aborts their pending operations, whose handlers then release every session
    // and let run() return.
    asio::post(state_->io, [state = state_] {
        beast::error_code ignored;
        state->acceptor.close(ignored);
        // Under the lock, so that no session finishes its destruction on a handler's thread meanwhile.
        std::lock_guard<std::mutex> guard(state->sessionsLock);
        for (Session* session : state->sessions)
            session->close();
    });
}

bool HttpServer::running() const { return state_->running; }

}  // namespace korvex3d
