/*
 * Configures the HTTP server: its thread pool, limits and timeouts, access checks, the API routes
 * and the console. It also gives JSON bodies to errors and exceptions that the handlers leave
 * behind. Each route passes the request to a handler with the service bound by reference.
 */
#include "routes.h"

#include "access.h"
#include "console.h"
#include "http_reply.h"
#include "receipt_handlers.h"
#include "register_handlers.h"

namespace korvex3d {

namespace {

// Enough threads that clients waiting for their receipts do not hold up the others.
constexpr std::size_t kHttpThreads = 32;
// Used as the read, write and keep-alive timeout alike.
constexpr time_t kSocketSeconds = 10;

}  // namespace

void mountRoutes(httplib::Server& server, Service& service)
{
    const Settings& settings = service.settings();
    // Each request runs on one of these 32 threads.
    server.new_task_queue = [] { return new httplib::ThreadPool(kHttpThreads); };
    // Header lines are limited by the HTTP library (8192 bytes each).
    server.set_payload_max_length(settings.bodyLimit);
    server.set_read_timeout(kSocketSeconds, 0);
    server.set_write_timeout(kSocketSeconds, 0);
    server.set_keep_alive_timeout(kSocketSeconds);
    guardAccess(server, settings);

    // The service is captured by reference, which is why it must outlive the server.
    const auto route = [&service](void (*handler)(Service&, const httplib::Request&, httplib::Response&)) {
        return [&service, handler](const httplib::Request& req, httplib::Response& res) { handler(service, req, res); };
    };
    // Each ([^/]+) matches exactly one path segment, never a slash.
    const std::string registerPath = "/v1/registers/([^/]+)";
    server.Get("/v1/health", route(health));
    server.Get("/v1/metrics", route(metrics));
    server.Get("/v1/registers", route(listRegisters));
    server.Get(registerPath, route(showRegister));
    server.Post(registerPath + "/calls/([^/]+)", route(callFunction));
    server.Get(registerPath + "/queue", route(showQueue));
    server.Post(registerPath + "/receipts", route(postReceipt));
    server.Get(registerPath + "/receipts", route(listReceipts));
    server.Get(registerPath + "/receipts/([^/]+)", route(showReceipt));
    mountConsole(server);

    server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        // A body a handler already wrote, such as its own JSON error, is kept; only bare library
        // errors get one here.
        if (!res.body.empty())
            return;
        if (res.status == 404)
            sendError(res, 404, "not_found", "no such route");
        else if (res.status == 413)
            sendError(res, 413, "body_too_large", "the request body is larger than the service accepts");
        else
            sendError(res, res.status, "bad_request", "the request was refused (HTTP " + std::to_string(res.status) + ")");
    });
    server.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr failure) {
        std::string message = "internal error";
        // Exceptions not derived from std::exception keep the generic message.
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            message = e.what();
        } catch (...) {
        }
        sendError(res, 500, "internal_error", message);
    });
}

}  // namespace korvex3d
