#pragma once
// The receipt routes: posting one under an Idempotency-Key, reading one, and the journal.

#include <httplib.h>

#include "service.h"

namespace korvex3d {

void postReceipt(Service& service, const httplib::Request& req, httplib::Response& res);
void showReceipt(Service& service, const httplib::Request& req, httplib::Response& res);
void listReceipts(Service& service, const httplib::Request& req, httplib::Response& res);

// Keys clients choose: 1 to 128 letters, digits and . _ : ~ - (a UUID, say).
bool validIdempotencyKey(const std::string& key);

}  // namespace korvex3d
