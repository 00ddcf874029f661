/*
 * Handlers for the service and register routes. Each passes the register and function names from
 * the route's parameters to a core call and renders the result as JSON through sendResult or
 * sendJson.
 */
#include "register_handlers.h"

#include "http_reply.h"
#include "register_operations.h"

namespace korvex3d {

void health(Service& service, const HttpRequest&, const RouteMatch&, HttpResponse& res)
{
    sendJson(res, 200, serviceHealth(service));
}

void metrics(Service& service, const HttpRequest&, const RouteMatch&, HttpResponse& res)
{
    // The Prometheus text exposition format's content type; the status stays at HttpResponse's
    // default 200.
    res.contentType = "text/plain; version=0.0.4";
    res.body = service.metrics().text(service.queueLengths());
}

void listRegisters(Service& service, const HttpRequest&, const RouteMatch&, HttpResponse& res)
{
    sendJson(res, 200, registerList(service));
}

void showRegister(Service& service, const HttpRequest&, const RouteMatch& match, HttpResponse& res)
{
    sendResult(res, registerView(service, match.params[0]));
}

void callFunction(Service& service, const HttpRequest& req, const RouteMatch& match, HttpResponse& res)
{
    nlohmann::json input;
    // An empty body calls the function with an empty object; when bodyJson fails, it has already
    // answered 400.
    if (bodyJson(req, res, nlohmann::json::object(), input))
        sendResult(res, runCall(service, match.params[0], match.params[1], input));
}

void showQueue(Service& service, const HttpRequest&, const RouteMatch& match, HttpResponse& res)
{
    sendResult(res, queueView(service, match.params[0]));
}

}  // namespace korvex3d
