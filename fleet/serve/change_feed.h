#pragma once
// Live updates for the console's pages: each request for events is held until the bucket or a
// stream changed since the revision the page last saw, then answered with one server-sent event
// naming the new revision; the page asks again. Changes that come in a burst (a chain's whole
// bucket at start) are answered together, a few times a second at most, and a request held
// for long gets the unchanged revision so that no proxy or browser gives up on it.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "http_server.h"

namespace korvex3_fleet {

class ChangeFeed {
public:
    static constexpr std::size_t kMaxWaiting = 1000;
    static constexpr std::chrono::seconds kHold{20};

    ChangeFeed();
    ~ChangeFeed();
    ChangeFeed(const ChangeFeed&) = delete;
    ChangeFeed& operator=(const ChangeFeed&) = delete;

    // Something the pages show has changed; from any thread.
    void changed();
    // Answers `reply` once the revision is past `seen` (at once when it already is).
    void wait(std::uint64_t seen, korvex3d::HttpServer::Reply reply);
    // Answers every waiting request and takes no more.
    void close();

    static korvex3d::HttpResponse eventResponse(std::uint64_t revision);

private:
    struct Waiter {
        std::uint64_t seen;
        std::chrono::steady_clock::time_point since;
        korvex3d::HttpServer::Reply reply;
    };
    void run();

    std::mutex lock_;
    std::condition_variable wake_;
    std::uint64_t revision_ = 1;
    bool closed_ = false;
    std::vector<Waiter> waiting_;
    std::thread thread_;
};

}  // namespace korvex3_fleet
