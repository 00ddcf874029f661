#pragma once
// The receipt routes: posting one under an Idempotency-Key, reading one, and the journal.

#include "routes.h"

namespace korvex3d {

void postReceipt(Service& service, const HttpRequest& req, const RouteMatch& match, HttpResponse& res);
void showReceipt(Service& service, const HttpRequest& req, const RouteMatch& match, HttpResponse& res);
void listReceipts(Service& service, const HttpRequest& req, const RouteMatch& match, HttpResponse& res);

}  // namespace korvex3d
