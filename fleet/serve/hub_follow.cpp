/*
 * Runs the console's reading of the hub on background threads. A Follower repeats one round until
 * stopped, and each round is either a full watch of the health bucket or an ordered read of one
 * stream. A round returns when the hub fails or stopping is set. After a failure it reports the
 * problem and pauses about a second, and the Follower's loop starts the next round. A stream round
 * moves the caller's position after every message, so the next round resumes where the last one
 * left off.
 */
#include "hub_follow.h"

#include "contract.h"
#include "hub_connection.h"

namespace korvex3_fleet {

namespace {

// Every wait on the hub lasts at most this long, which bounds how soon a round notices `stopping`.
constexpr int kPollMs = 500;

// A pause between attempts that ends early when the console stops.
void pause(const std::atomic<bool>& stopping)
{
    // Four naps of 250 ms give about a second between attempts, while still ending within a
    // quarter second of stopping.
    for (int i = 0; i < 4 && !stopping; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
}

}  // namespace

void Follower::start(std::function<void(const std::atomic<bool>&)> round)
{
    // A round that ended in failure has already paused, so this loop retries about once a second.
    thread_ = std::thread([this, round = std::move(round)] {
        while (!stopping_)
            round(stopping_);
    });
}

void Follower::stop()
{
    stopping_ = true;
    // A second stop finds the thread already joined and does nothing, as when the destructor
    // follows an explicit stop.
    if (thread_.joinable())
        thread_.join();
}

void watchBucket(jsCtx* jetStream, const BucketEvents& events, const std::atomic<bool>& stopping,
                 const Follower::Report& report)
{
    kvStore* rawBucket = nullptr;
    natsStatus status = js_KeyValue(&rawBucket, jetStream, kRegistersBucket);
    KeyValuePtr bucket(rawBucket);
    kvWatcher* rawWatcher = nullptr;
    if (status == NATS_OK)
        status = kvStore_WatchAll(&rawWatcher, bucket.get(), nullptr);
    KvWatcherPtr watcher(rawWatcher);
    // Any failure to open or watch the bucket ends the round after a pause, and the next round
    // starts again from the beginning.
    if (status != NATS_OK) {
        report(std::string("cannot watch the bucket ") + kRegistersBucket + " (has setup been run?): " + natsProblem(status));
        return pause(stopping);
    }
    // The view is reset only once the watch is open, so it keeps its last entries while the hub is
    // away, and entries deleted during the gap vanish when the current values are delivered again.
    events.reset();
    while (!stopping) {
        kvEntry* rawEntry = nullptr;
        status = kvWatcher_Next(&rawEntry, watcher.get(), kPollMs);
        KvEntryPtr entry(rawEntry);
        if (status == NATS_TIMEOUT || (status == NATS_OK && !entry))  // nothing new, or the initial values' end
            continue;
        if (status != NATS_OK) {
            report("lost the watch of the bucket: " + natsProblem(status));
            return pause(stopping);
        }
        const std::string key = kvEntry_Key(entry.get());
        // Any operation other than a put, such as a delete or a purge, removes the key.
        if (kvEntry_Operation(entry.get()) == kvOp_Put)
            events.put(key, std::string_view(static_cast<const char*>(kvEntry_Value(entry.get())),
                                             std::size_t(kvEntry_ValueLen(entry.get()))));
        else
            events.removed(key);
    }
}

void followStream(jsCtx* jetStream, const char* stream, StreamPosition& at, const StreamMessage& deliver,
                  const std::atomic<bool>& stopping, const Follower::Report& report)
{
    jsSubOptions options;
    jsSubOptions_Init(&options);
    options.Stream = stream;
    options.Ordered = true;
    // Once a message has been read, resuming goes by sequence, which neither skips nor repeats;
    // before that, the start time is used.
    if (at.nextSequence > 0) {
        options.Config.DeliverPolicy = js_DeliverByStartSequence;
        options.Config.OptStartSeq = at.nextSequence;
    } else {
        options.Config.DeliverPolicy = js_DeliverByStartTime;
        // The client takes nanoseconds: a sinceMs of 1,000 becomes 1,000,000,000.
        options.Config.OptStartTime = at.sinceMs * 1'000'000;
    }
    natsSubscription* raw = nullptr;
    jsErrCode code = jsErrCode(0);
    // ">" takes every subject the stream holds; each message's subject is passed on for the caller
    // to sort out.
    natsStatus status = js_SubscribeSync(&raw, jetStream, ">", nullptr, &options, &code);
    SubscriptionPtr subscription(raw);
    if (status != NATS_OK) {
        report(std::string("cannot read the stream ") + stream + ": " + natsProblem(status, code));
        return pause(stopping);
    }
    while (!stopping) {
        natsMsg* rawMessage = nullptr;
        status = natsSubscription_NextMsg(&rawMessage, subscription.get(), kPollMs);
        MessagePtr message(rawMessage);
        if (status == NATS_TIMEOUT)
            continue;
        if (status != NATS_OK) {
            report(std::string("lost the stream ") + stream + ": " + natsProblem(status));
            return pause(stopping);
        }
        jsMsgMetaData* rawMeta = nullptr;
        // Without metadata the message is still delivered, stamped with the start time, and the
        // position is not advanced.
        std::int64_t storedMs = at.sinceMs;
        if (natsMsg_GetMetaData(&rawMeta, message.get()) == NATS_OK) {
            storedMs = rawMeta->Timestamp / 1'000'000;
            // After stream sequence 41 the next round starts at 42.
            at.nextSequence = rawMeta->Sequence.Stream + 1;
            jsMsgMetaData_Destroy(rawMeta);
        }
        deliver(natsMsg_GetSubject(message.get()),
                std::string_view(natsMsg_GetData(message.get()), std::size_t(natsMsg_GetDataLength(message.get()))),
                storedMs);
    }
}

}  // namespace korvex3_fleet
