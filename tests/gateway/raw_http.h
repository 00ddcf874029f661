#pragma once
// HTTP as a hostile or careless client writes it: bytes on a loopback socket exactly as given,
// with repeated headers, slow drips or no end, and the answer read back as text.

#include <chrono>
#include <string>

namespace gateway_tests {

// A connected loopback socket, closed when this goes away.
class RawConnection {
public:
    explicit RawConnection(int port);
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return fd_ >= 0; }
    // False when the service has closed the connection (or never accepted it).
    bool send(const std::string& bytes);
    // What arrives until the service closes the connection, a whole answer is in (headers and
    // Content-Length bytes of body), or `within` passes.
    std::string receive(std::chrono::milliseconds within);
    // True when the service closed its side within `within`.
    bool closedBy(std::chrono::milliseconds within);

private:
    int fd_ = -1;
};

// One request on a fresh connection; the answer as text.
std::string exchange(int port, const std::string& request, std::chrono::milliseconds within = std::chrono::seconds(10));
// The status code of an answer's first line; 0 when there is none.
int statusOf(const std::string& answer);
// The body of an answer: what follows the blank line.
std::string bodyOf(const std::string& answer);

}  // namespace gateway_tests
