/*
 * Sends one job to one register and waits for its result. The results subscription is opened
 * before the job is published, and the job goes out under a message id built from shop, register
 * and key. Results are then read until one carries the job's key or the wait runs out. publishOnce
 * reports whether the stream had already seen that id.
 */
#include "job_send.h"

#include <random>

#include "contract.h"
#include "hub_connection.h"
#include "hub_publish.h"
#include "ids.h"

namespace korvex3_fleet {

namespace {

using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

// Reads every result of the register from the start: a job de-duplicated by the stream had its
// result published long before this subscription, and results carry no index by key.
bool subscribeResults(jsCtx* jetStream, const JobRequest& request, SubscriptionPtr& results, std::string& error)
{
    // An ordered consumer from the stream's first message, on this register's results subject
    // only.
    jsSubOptions options;
    jsSubOptions_Init(&options);
    options.Stream = kResultsStream;
    options.Ordered = true;
    options.Config.DeliverPolicy = js_DeliverAll;
    natsSubscription* raw = nullptr;
    jsErrCode code = jsErrCode(0);
    const natsStatus status = js_SubscribeSync(&raw, jetStream, resultsSubject(request.shop, request.register_).c_str(),
                                               nullptr, &options, &code);
    results.reset(raw);
    if (status != NATS_OK)
        error = "cannot read the results: " + natsProblem(status, code);
    return status == NATS_OK;
}

bool publishJob(jsCtx* jetStream, const JobRequest& request, bool& duplicate, std::string& error)
{
    Json body = request.body;
    // The key travels inside the body, and sendJob matches results by that same member.
    body[member::kKey] = request.key;
    return publishOnce(jetStream, kJobsStream, jobsSubject(request.shop, request.register_),
                       jobMsgId(request.shop, request.register_, request.key), body, error, &duplicate);
}

}  // namespace

bool splitTarget(const std::string& target, std::string& shop, std::string& register_, std::string& error)
{
    // Without a slash the whole target is the shop and the register is empty; "a/b/c" gives
    // register "b/c". Both parts are then judged by validId.
    const auto slash = target.find('/');
    shop = target.substr(0, slash);
    register_ = slash == std::string::npos ? std::string() : target.substr(slash + 1);
    if (validId(shop) && validId(register_))
        return true;
    error = "the target is SHOP/REGISTER, each " + std::string(kIdRule) + ", not " + target;
    return false;
}

std::string freshKey()
{
    std::random_device source;
    std::uniform_int_distribution<int> digit(0, 15);
    // The key is "fleet-" followed by 32 hex digits, each drawn from random_device.
    std::string key = "fleet-";
    for (int i = 0; i < 32; ++i)
        key += "0123456789abcdef"[digit(source)];
    return key;
}

JobOutcome sendJob(jsCtx* jetStream, const JobRequest& request, std::ostream& out, std::string& error)
{
    SubscriptionPtr results;
    // Subscribing first means a result published right after the job cannot be missed; with a wait
    // of 0, no subscription is made.
    if (request.wait.count() > 0 && !subscribeResults(jetStream, request, results, error))
        return JobOutcome::kFailed;
    bool duplicate = false;
    if (!publishJob(jetStream, request, duplicate, error))
        return JobOutcome::kFailed;
    const std::string id = jobMsgId(request.shop, request.register_, request.key);
    // Only a zero wait leaves `results` empty here.
    if (!results) {
        out << (duplicate ? "already queued: " : "queued: ") << id << "\n";
        return JobOutcome::kPublishedOnly;
    }
    const auto deadline = Clock::now() + request.wait;
    for (;;) {
        // The remaining time is recomputed on each turn, so results for other keys do not extend
        // the deadline: with a 30 s wait and 12 s spent, the next read waits at most 18,000 ms.
        const auto waitMs = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (waitMs <= 0)
            break;
        natsMsg* raw = nullptr;
        const natsStatus status = natsSubscription_NextMsg(&raw, results.get(), waitMs);
        MessagePtr message(raw);
        if (status == NATS_TIMEOUT)
            break;
        if (status != NATS_OK) {
            error = "lost the results while waiting: " + natsProblem(status);
            return JobOutcome::kFailed;
        }
        const char* data = natsMsg_GetData(message.get());
        // Parsing without exceptions turns a malformed result into a discarded value, which fails
        // is_object and is skipped.
        const Json result = Json::parse(data, data + natsMsg_GetDataLength(message.get()), nullptr, false);
        if (result.is_object() && result.value(member::kKey, std::string()) == request.key) {
            // Invalid UTF-8 in the result is replaced rather than thrown on.
            out << result.dump(2, ' ', false, Json::error_handler_t::replace) << "\n";
            return JobOutcome::kResult;
        }
    }
    error = "no result within " + std::to_string(request.wait.count()) + " s; the job " + id
          + " stays queued for its shop (send it again with --key " + request.key + " to wait again)";
    return JobOutcome::kNoResultInTime;
}

}  // namespace korvex3_fleet
