#pragma once
// The core's error contract: what went wrong as a kind, a code for programs, a message for
// people and the refused members where there are any. Shells turn the kind into their own terms
// in one place (the HTTP shell into a status code); nothing in the core knows HTTP.

#include <string>
#include <variant>
#include <vector>

namespace korvex3d {

enum class FailureKind {
    Malformed,    // the request is not what the operation takes
    NotFound,     // no such register, call or receipt
    Conflict,     // a key already stands for something else
    Refused,      // well-formed, but members of it are refused (`fields`)
    Unavailable,  // not now: a full queue, a failing journal, the service stopping
};

struct Failure {
    FailureKind kind;
    std::string code;
    std::string message;
    std::vector<std::string> fields;
};

template <class T>
using Result = std::variant<T, Failure>;

class Service;
class RegisterWorker;

Failure unknownRegister(const std::string& registerId);
// The register's queue has no room; counted in the metrics.
Failure queueFull(Service& service, const RegisterWorker& worker);

}  // namespace korvex3d
