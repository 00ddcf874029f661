#pragma once
// The routes about registers: the list, one register, its calls and its queue; health and
// metrics of the service.

#include <httplib.h>

#include "service.h"

namespace korvex3d {

void health(Service& service, const httplib::Request& req, httplib::Response& res);
void metrics(Service& service, const httplib::Request& req, httplib::Response& res);
void listRegisters(Service& service, const httplib::Request& req, httplib::Response& res);
void showRegister(Service& service, const httplib::Request& req, httplib::Response& res);
void callFunction(Service& service, const httplib::Request& req, httplib::Response& res);
void showQueue(Service& service, const httplib::Request& req, httplib::Response& res);

// The worker of the register the path names (its first match); null after answering 404.
RegisterWorker* registerOf(Service& service, const httplib::Request& req, httplib::Response& res);
// 503 with Retry-After: the register's queue is full.
void queueFull(Service& service, const RegisterWorker& worker, httplib::Response& res);

}  // namespace korvex3d
