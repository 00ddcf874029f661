#pragma once
// The console's JSON API under /v1/: the chain's summary, the registers by shop under a filter and
// a page, one register with its recent receipts and results, receipts per hour, jobs sent with a
// fresh key and followed to their result, and the live change events. Every figure comes from
// the bucket or the streams as the console holds them; bad input gets a JSON error.

#include <cstdint>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "change_feed.h"
#include "http_message.h"
#include "http_server.h"
#include "job_send.h"
#include "lanes.h"
#include "receipt_tally.h"
#include "recent_messages.h"
#include "registers_view.h"

namespace korvex3_fleet {

struct ConsoleState {
    RegistersView& registers;
    ReceiptTally& tally;
    RecentMessages& receipts;
    RecentMessages& results;
    ChangeFeed& changes;
    // Publishes a job (without waiting for its result); false with `error` set. May block.
    std::function<bool(const JobRequest& job, std::string& error)> sendJob;
    std::function<std::int64_t()> nowMs;
};

class ConsoleApi {
public:
    explicit ConsoleApi(ConsoleState state) : state_(std::move(state)) {}
    ~ConsoleApi() { stopJobs(); }

    // Waits for the jobs on their way to the hub, whose answers still need the server; later
    // ones are refused.
    void stopJobs() { lanes_.stop(); }

    // A request whose path starts with /v1/; `reply` is called once, perhaps later.
    void handle(const korvex3d::HttpRequest& request, korvex3d::HttpServer::Reply reply);

private:
    korvex3d::HttpResponse registerPage(const std::string& shop, const std::string& register_) const;
    void postJob(const korvex3d::HttpRequest& request, const std::string& shop, const std::string& register_,
                 korvex3d::HttpServer::Reply reply);
    korvex3d::HttpResponse jobResult(const std::string& shop, const std::string& register_, const std::string& key) const;

    ConsoleState state_;
    korvex3d::Lanes lanes_;  // jobs wait on the hub's acknowledgement here, never on the event loop
};

}  // namespace korvex3_fleet
