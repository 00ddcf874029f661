/*
 * Helpers for fleet tests against a NATS JetStream hub. startHub brings up the hub, connects the
 * office connection to the hub's client URLs and then runs setupHub, in that order. The other
 * helpers read or write the hub through nats.c: stream configuration and counts, job publishing
 * with a message id for deduplication, a register's health entry from the key-value bucket, and
 * message bodies per subject. When the stream, bucket or key cannot be read, the reading helpers
 * give an empty result: no facts, null, 0 or no bodies.
 */
#include "fleet/hub_client.h"

#include <cstdint>
#include <sstream>

#include <gtest/gtest.h>

namespace fleet_tests {

using namespace korvex3_fleet;

HubSettings hubSettings(const std::vector<std::string>& servers)
{
    HubSettings settings;
    settings.servers = servers;
    return settings;
}

// A failed ASSERT only returns from this helper, so a caller that must stop needs to check for a
// fatal failure itself. The setup report is discarded.
void startHub(korvex3_tests::NatsHub& hub, HubConnection& office, const SetupRequest& setup, bool keepTrying)
{
    std::string error;
    ASSERT_TRUE(hub.start(error)) << error;
    ASSERT_TRUE(office.open(hubSettings(hub.clientUrls()), keepTrying, error)) << error;
    std::ostringstream report;
    ASSERT_TRUE(setupHub(office.jetStream(), setup, report, error)) << error;
}

korvex3_tests::NatsHubOptions singleNode(const std::string& extraConfig)
{
    korvex3_tests::NatsHubOptions options;
    options.nodes = 1;
    options.extraConfig = extraConfig;
    return options;
}

StreamFacts streamFacts(jsCtx* jetStream, const char* stream)
{
    jsStreamInfo* raw = nullptr;
    jsErrCode code = jsErrCode(0);
    StreamFacts facts;
    if (js_GetStreamInfo(&raw, jetStream, stream, nullptr, &code) != NATS_OK)
        return facts;
    StreamInfoPtr info(raw);
    facts.exists = true;
    facts.replicas = info->Config->Replicas;
    // nats.c gives both durations in nanoseconds, and only whole units are kept. A 2-minute window
    // gives 120, and a 90-minute max age gives 1 hour.
    facts.duplicateWindowSeconds = info->Config->Duplicates / 1'000'000'000LL;
    facts.maxAgeHours = info->Config->MaxAge / 3'600'000'000'000LL;
    facts.messages = info->State.Msgs;
    for (int i = 0; i < info->Config->SubjectsLen; ++i)
        facts.subjects.push_back(info->Config->Subjects[i]);
    return facts;
}

natsStatus publishJob(jsCtx* jetStream, const std::string& shop, const std::string& register_,
                      const std::string& key, const nlohmann::json& work, bool* duplicate)
{
    nlohmann::json body = work;
    // The key goes into the body as well as into the message id. JetStream stores a given (shop,
    // register, key) id only once within the duplicate window, and a repeat is reported through
    // duplicate.
    body[member::kKey] = key;
    const std::string text = body.dump();
    const std::string id = jobMsgId(shop, register_, key);
    const std::string subject = jobsSubject(shop, register_);
    jsPubOptions options;
    jsPubOptions_Init(&options);
    options.MsgId = id.c_str();
    jsPubAck* raw = nullptr;
    jsErrCode code = jsErrCode(0);
    const natsStatus status = js_Publish(&raw, jetStream, subject.c_str(), text.data(), int(text.size()), &options, &code);
    PubAckPtr ack(raw);
    // A failed publish leaves no ack, so duplicate is set to false.
    if (duplicate)
        *duplicate = ack && ack->Duplicate;
    return status;
}

nlohmann::json saleOf(const std::string& name)
{
    return {{"operator", {{"user_id", 1}, {"user_name", "Ivanova"}}},
            {"items", {{{"dept_id", 1}, {"price", 1000000}, {"quant", 10000}, {"intcode", "A1"}, {"name", name}}}},
            {"payments", {{"cash", 1000000}}}};
}

nlohmann::json healthEntry(jsCtx* jetStream, const std::string& key)
{
    kvStore* rawBucket = nullptr;
    if (js_KeyValue(&rawBucket, jetStream, kRegistersBucket) != NATS_OK)
        return nullptr;
    KeyValuePtr bucket(rawBucket);
    kvEntry* found = nullptr;
    if (kvStore_Get(&found, bucket.get(), key.c_str()) != NATS_OK)
        return nullptr;
    KvEntryPtr owned(found);
    const char* value = static_cast<const char*>(kvEntry_Value(found));
    // Non-throwing parse: text that is not JSON comes back as a discarded value rather than an
    // exception.
    return nlohmann::json::parse(value, value + kvEntry_ValueLen(found), nullptr, false);
}

std::uint64_t countOn(jsCtx* jetStream, const char* stream, const std::string& subject)
{
    jsOptions options;
    jsOptions_Init(&options);
    // The filter makes the server report per-subject counts. All matching subjects are summed, so
    // a wildcard subject counts across every subject it matches.
    options.Stream.Info.SubjectsFilter = subject.c_str();
    jsStreamInfo* raw = nullptr;
    jsErrCode code = jsErrCode(0);
    if (js_GetStreamInfo(&raw, jetStream, stream, &options, &code) != NATS_OK)
        return 0;
    StreamInfoPtr info(raw);
    std::uint64_t count = 0;
    for (int i = 0; info->State.Subjects && i < info->State.Subjects->Count; ++i)
        count += info->State.Subjects->List[i].Msgs;
    return count;
}

// Read message by message from the stream's store, with no consumer: an ordered consumer torn
// down while a node of the cluster restarts had nats.c deliver to a freed subscription.
std::vector<std::string> bodiesOn(jsCtx* jetStream, const char* stream, const std::string& subject)
{
    std::vector<std::string> bodies;
    jsStreamInfo* raw = nullptr;
    jsErrCode code = jsErrCode(0);
    if (js_GetStreamInfo(&raw, jetStream, stream, nullptr, &code) != NATS_OK)
        return bodies;
    const StreamInfoPtr info(raw);
    // Sequences already removed from the stream are skipped. A first sequence of 0 runs no
    // iteration at all.
    for (std::uint64_t sequence = info->State.FirstSeq; sequence > 0 && sequence <= info->State.LastSeq; ++sequence) {
        natsMsg* message = nullptr;
        if (js_GetMsg(&message, jetStream, stream, sequence, nullptr, &code) != NATS_OK)
            continue;  // removed from the stream
        const MessagePtr owned(message);
        // The subject must match exactly, since this comparison does no wildcard matching.
        if (subject == natsMsg_GetSubject(message))
            bodies.emplace_back(natsMsg_GetData(message), natsMsg_GetDataLength(message));
    }
    return bodies;
}

}  // namespace fleet_tests
