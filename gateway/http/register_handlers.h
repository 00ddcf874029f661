#pragma once
// The routes about registers: health and metrics of the service, the list, one register, its
// calls and its queue. Each parses its request, asks the core and renders the answer.

#include "routes.h"

namespace korvex3d {

void health(Service& service, const HttpRequest& req, const RouteMatch& match, HttpResponse& res);
void metrics(Service& service, const HttpRequest& req, const RouteMatch& match, HttpResponse& res);
void listRegisters(Service& service, const HttpRequest& req, const RouteMatch& match, HttpResponse& res);
void showRegister(Service& service, const HttpRequest& req, const RouteMatch& match, HttpResponse& res);
void callFunction(Service& service, const HttpRequest& req, const RouteMatch& match, HttpResponse& res);
void showQueue(Service& service, const HttpRequest& req, const RouteMatch& match, HttpResponse& res);

}  // namespace korvex3d
