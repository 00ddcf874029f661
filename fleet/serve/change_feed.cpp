/*
 * Holds event requests until the revision moves past what each page saw, and one background thread
 * answers them in batches. changed() only raises the revision under the lock. The thread wakes
 * every 250 ms, or at once on close, and answers each waiter that is behind, has held too long, or
 * is waiting when the feed is closed. wait answers at once when there is nothing to hold.
 */
#include "change_feed.h"

#include "http_reply.h"

namespace korvex3_fleet {

namespace {

constexpr std::chrono::milliseconds kBatch{250};

}  // namespace

// thread_ is the last member, so the lock, revision and list are built before run() starts using
// them.
ChangeFeed::ChangeFeed() : thread_([this] { run(); }) {}

ChangeFeed::~ChangeFeed()
{
    // close comes first so that run answers the remaining waiters and returns, which lets join
    // finish.
    close();
    thread_.join();
}

korvex3d::HttpResponse ChangeFeed::eventResponse(std::uint64_t revision)
{
    korvex3d::HttpResponse response;
    response.contentType = "text/event-stream; charset=utf-8";
    response.setHeader("Cache-Control", "no-store");
    const std::string id = std::to_string(revision);
    // "retry: 500" tells the browser's EventSource to ask again 500 ms after this answer, and the
    // id comes back to the server as Last-Event-ID.
    response.body = "retry: 500\nid: " + id + "\nevent: change\ndata: {\"revision\": " + id + "}\n\n";
    return response;
}

void ChangeFeed::changed()
{
    std::lock_guard<std::mutex> guard(lock_);
    // No notify here: the thread picks up the new revision at its next 250 ms tick, and that delay
    // gathers a burst of changes into one answer.
    ++revision_;
}

void ChangeFeed::wait(std::uint64_t seen, korvex3d::HttpServer::Reply reply)
{
    std::unique_lock<std::mutex> guard(lock_);
    const std::uint64_t revision = revision_;
    // revision_ starts at 1, so a page with no id (seen 0) is answered at once with revision 1.
    if (seen < revision || closed_) {
        guard.unlock();
        return reply(eventResponse(revision));
    }
    if (waiting_.size() >= kMaxWaiting) {
        guard.unlock();
        korvex3d::HttpResponse busy = korvex3d::errorResponse(503, "busy", "too many pages are waiting for changes; try again");
        busy.setHeader("Retry-After", "5");
        return reply(std::move(busy));
    }
    waiting_.push_back({seen, std::chrono::steady_clock::now(), std::move(reply)});
}

void ChangeFeed::close()
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        closed_ = true;
    }
    wake_.notify_all();
}

void ChangeFeed::run()
{
    std::unique_lock<std::mutex> guard(lock_);
    for (;;) {
        wake_.wait_for(guard, kBatch);
        const auto now = std::chrono::steady_clock::now();
        std::vector<Waiter> answered;
        for (auto it = waiting_.begin(); it != waiting_.end();) {
            if (closed_ || it->seen < revision_ || now - it->since >= kHold) {
                answered.push_back(std::move(*it));
                it = waiting_.erase(it);
            } else {
                ++it;
            }
        }
        const std::uint64_t revision = revision_;
        const bool closed = closed_;
        // Replies run with the lock released, so a slow reply does not hold up changed() or
        // wait(), and a reply that calls back into them cannot deadlock.
        guard.unlock();
        for (Waiter& waiter : answered)
            waiter.reply(eventResponse(revision));
        if (closed)
            return;
        guard.lock();
    }
}

}  // namespace korvex3_fleet
