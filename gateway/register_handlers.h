#pragma once
// The routes about registers: the list, one register, its calls and its queue; health and
// metrics of the service.

#include "routes.h"

namespace korvex3d {

void health(Service& service, const HttpRequest& req, const RouteMatch& match, HttpResponse& res);
void metrics(Service& service, const HttpRequest& req, const RouteMatch& match, HttpResponse& res);
void listRegisters(Service& service, const HttpRequest& req, const RouteMatch& match, HttpResponse& res);
void showRegister(Service& service, const HttpRequest& req, const RouteMatch& match, HttpResponse& res);
void callFunction(Service& service, const HttpRequest& req, const RouteMatch& match, HttpResponse& res);
void showQueue(Service& service, const HttpRequest& req, const RouteMatch& match, HttpResponse& res);

// The worker of the register the path names (its first part); null after answering 404.
RegisterWorker* registerOf(Service& service, const RouteMatch& match, HttpResponse& res);
// 503 with Retry-After: the register's queue is full.
void queueFull(Service& service, const RegisterWorker& worker, HttpResponse& res);

}  // namespace korvex3d
