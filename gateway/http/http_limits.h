#pragma once
// What one HTTP client may cost the service: the bounds every connection is held to, so that
// idle, slow or flooding clients are cut off and cannot keep others waiting.

#include <chrono>
#include <cstddef>

namespace korvex3d {

struct HttpLimits {
    std::size_t connections = 4096;      // open at once; more are refused at the door
    std::size_t headerBytes = 16 * 1024;  // request line and headers together
    std::size_t headerCount = 64;
    std::size_t bodyBytes = 256 * 1024;
    std::chrono::seconds headerTime{10};  // from the first byte (or the previous answer) to the header's end
    std::chrono::seconds bodyGrace{10};   // a body has this long plus its size at the minimum rate
    std::size_t bodyBytesPerSecond = 16 * 1024;
    std::chrono::seconds writeTime{10};   // to hand the whole answer to a client
};

}  // namespace korvex3d
