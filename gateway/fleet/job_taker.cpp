/*
 * Pulls this shop's jobs one at a time from a durable JetStream consumer, checks each, runs it
 * through ShopJobs and publishes its result before acknowledging it. round makes the subscription
 * when there is none and drops it on errors that suggest the consumer is gone. A job whose run
 * throws, or whose result cannot be published, is nak'd with a delay so the hub delivers it again.
 * A job naming no register is terminated. While a job runs, in-progress acks keep the hub from
 * handing it out again.
 */
#include "job_taker.h"

#include <future>
#include <optional>

#include "contract.h"
#include "hub_connection.h"
#include "hub_publish.h"

namespace korvex3_fleet {

namespace {

using Json = nlohmann::json;

// A third of the ack wait: two in-progress acks may be lost before the hub gives the job away.
constexpr std::chrono::seconds kInProgressEvery = kJobAckWait / 3;
// A fetch waits up to a second, so an idle round returns quickly.
constexpr int64_t kFetchWaitMs = 1000;
constexpr int64_t kRedeliverAfterMs = 1000;

std::string text(natsMsg* message) { return std::string(natsMsg_GetData(message), natsMsg_GetDataLength(message)); }

// The Nats-Msg-Id of a refusal: the job's stream sequence after its key, behind a '#' that no
// key holds, so that it never takes the id of the result of a sound job with that key.
std::string refusalId(const Job& answerTo, natsMsg* message)
{
    jsMsgMetaData* meta = nullptr;
    std::string sequence = "0";
    // Without metadata the sequence stays "0".
    if (natsMsg_GetMetaData(&meta, message) == NATS_OK) {
        sequence = std::to_string(meta->Sequence.Stream);
        jsMsgMetaData_Destroy(meta);
    }
    // E.g. key k1 at stream sequence 42 gives an id ending "k1#42"; a redelivered copy has the
    // same sequence and so the same id.
    return jobMsgId(answerTo.shop, answerTo.register_, answerTo.key + "#" + sequence);
}

}  // namespace

JobTaker::JobTaker(std::string shop, ShopJobs& jobs, std::function<void(const std::string&)> report)
    : shop_(std::move(shop)), jobs_(jobs), report_(std::move(report))
{
}

bool JobTaker::subscribe(jsCtx* jetStream)
{
    const std::string consumer = shopConsumer(shop_);
    const std::string filter = shopJobsFilter(shop_);
    jsConsumerInfo* rawInfo = nullptr;
    jsErrCode code = jsErrCode(0);
    natsStatus status = js_GetConsumerInfo(&rawInfo, jetStream, kJobsStream, consumer.c_str(), nullptr, &code);
    ConsumerInfoPtr info(rawInfo);
    // The durable consumer is made only when the lookup says it is missing; any other lookup error
    // falls through to the report.
    if (status == NATS_NOT_FOUND || code == JSConsumerNotFoundErr) {
        jsConsumerConfig config;
        jsConsumerConfig_Init(&config);
        config.Durable = consumer.c_str();
        config.FilterSubject = filter.c_str();
        config.AckPolicy = js_AckExplicit;
        // With explicit acks, a job neither acked nor marked in progress within kJobAckWait is
        // delivered again.
        config.AckWait = nanoseconds(kJobAckWait);
        // A new consumer starts at the oldest job the stream still keeps.
        config.DeliverPolicy = js_DeliverAll;
        rawInfo = nullptr;
        status = js_AddConsumer(&rawInfo, jetStream, kJobsStream, &config, nullptr, &code);
        info.reset(rawInfo);
    }
    if (status != NATS_OK) {
        report_("cannot make the consumer " + consumer + ": " + natsProblem(status, code));
        return false;
    }
    jsSubOptions options;
    jsSubOptions_Init(&options);
    options.Stream = kJobsStream;
    options.Consumer = consumer.c_str();
    natsSubscription* raw = nullptr;
    status = js_PullSubscribe(&raw, jetStream, filter.c_str(), consumer.c_str(), nullptr, &options, &code);
    subscription_.reset(raw);
    if (status != NATS_OK)
        report_("cannot take jobs from " + consumer + ": " + natsProblem(status, code));
    return status == NATS_OK;
}

bool JobTaker::round(jsCtx* jetStream)
{
    if (!subscription_ && !subscribe(jetStream))
        return false;
    natsMsgList batch{};
    jsErrCode code = jsErrCode(0);
    const natsStatus status = natsSubscription_Fetch(&batch, subscription_.get(), 1, kFetchWaitMs, &code);
    // No job within the wait is a normal idle round.
    if (status == NATS_TIMEOUT)
        return true;
    if (status != NATS_OK) {
        natsMsgList_Destroy(&batch);
        // The subscription is made again once the hub answers: it may have lost the consumer.
        if (status == NATS_INVALID_SUBSCRIPTION || status == NATS_CONNECTION_CLOSED || status == NATS_NOT_FOUND)
            subscription_.reset();
        return false;
    }
    for (int i = 0; i < batch.Count; ++i)
        finish(jetStream, batch.Msgs[i]);
    natsMsgList_Destroy(&batch);
    return true;
}

std::optional<Json> JobTaker::run(natsMsg* message, const Job& job)
{
    // The job runs on its own thread so this one can keep marking it in progress; `job` is taken
    // by reference, which holds because get is reached before run returns.
    auto running = std::async(std::launch::async, [this, &job] {
        return job.call.empty() ? jobs_.runReceipt(job.register_, job.key, job.receipt)
                                : jobs_.runCall(job.register_, job.key, job.call, job.input);
    });
    // Each wait that ends without a result restarts the hub's ack timer.
    while (running.wait_for(kInProgressEvery) != std::future_status::ready)
        natsMsg_InProgress(message, nullptr);
    Json result;
    try {
        result = running.get();
    } catch (const std::exception& failure) {
        // Not final: the job stays with the hub and comes again.
        report_("the job " + jobMsgId(job.shop, job.register_, job.key) + " failed: " + failure.what());
        return std::nullopt;
    }
    // A non-object result becomes an empty object so that key, shop and register can be added.
    if (!result.is_object())
        result = Json::object();
    result[member::kKey] = job.key;
    result[member::kShop] = job.shop;
    result[member::kRegister] = job.register_;
    return result;
}

void JobTaker::finish(jsCtx* jetStream, natsMsg* message)
{
    const char* messageId = nullptr;
    natsMsgHeader_Get(message, kMsgIdHeader, &messageId);
    const CheckedJob checked = checkJob(shop_, natsMsg_GetSubject(message), messageId, text(message));
    const Job& answerTo = checked.job ? *checked.job : checked.answerTo;
    if (answerTo.register_.empty()) {
        // No results subject can be named for it; keeping it would only bring it back.
        report_("dropped a job on " + std::string(natsMsg_GetSubject(message)) + ": " + checked.message);
        // Term tells the hub never to deliver it again, unlike a nak.
        natsMsg_Term(message, nullptr);
        return;
    }
    if (!checked.job)
        report_("refused a job on " + std::string(natsMsg_GetSubject(message)) + ": " + checked.message);
    // A refused job is answered with its refusal instead of being run.
    const std::optional<Json> result = checked.job ? run(message, *checked.job) : std::optional<Json>(refusal(checked));
    if (!result) {
        // The delay brings the job back after kRedeliverAfterMs instead of at once.
        natsMsg_NakWithDelay(message, kRedeliverAfterMs, nullptr);
        return;
    }
    const std::string resultId =
        checked.job ? jobMsgId(shop_, answerTo.register_, answerTo.key) : refusalId(answerTo, message);
    std::string error;
    // The ack comes only after the result is published, so a stop between the two brings the job
    // back; runCall then returns the journal's kept answer instead of calling the register again.
    if (!publishOnce(jetStream, kResultsStream, resultsSubject(shop_, answerTo.register_), resultId, *result, error)) {
        report_(error);
        natsMsg_NakWithDelay(message, kRedeliverAfterMs, nullptr);
        return;
    }
    jsErrCode code = jsErrCode(0);
    // AckSync waits for the hub's confirmation; if the ack is lost, the job comes again and its
    // result is published under the same id.
    natsMsg_AckSync(message, nullptr, &code);
}

}  // namespace korvex3_fleet
