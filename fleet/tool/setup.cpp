/*
 * Brings the hub to the layout the fleet needs: three JetStream streams and the registers
 * key-value bucket. setupHub reads each stream's current state into a StreamPlan, checks every
 * plan for a window that would shrink, and only after all checks pass creates missing streams,
 * changes windows and creates the bucket if absent. Each step writes one line to the report, and
 * the first failure stops the run with error set, so streams handled before it stay changed.
 */
#include "setup.h"

#include <optional>
#include <vector>

#include "hub_connection.h"

namespace korvex3_fleet {

namespace {

struct StreamPlan {
    const char* name;
    const char* subjects;
    std::chrono::hours kept;
    StreamInfoPtr existing;  // null: to be created
};

// Whole seconds as text, e.g. 120 s gives "120 s".
std::string inWords(std::chrono::seconds window) { return std::to_string(window.count()) + " s"; }

// Sends a stream configuration to the hub, by js_AddStream or js_UpdateStream; false with
// `error` set.
template <typename Send>
bool sendStream(Send send, jsCtx* jetStream, jsStreamConfig& config, const std::string& failure, std::string& error)
{
    jsStreamInfo* info = nullptr;
    // The code starts at zero so natsProblem reads a defined value when the call fails without a
    // JetStream error code.
    jsErrCode code = jsErrCode(0);
    const natsStatus status = send(&info, jetStream, &config, nullptr, &code);
    jsStreamInfo_Destroy(info);
    if (status != NATS_OK)
        error = failure + ": " + natsProblem(status, code);
    return status == NATS_OK;
}

bool createStream(jsCtx* jetStream, const StreamPlan& plan, const SetupRequest& request, std::string& error)
{
    jsStreamConfig config;
    jsStreamConfig_Init(&config);
    // The subject list lives on this stack frame and config points into it, which holds because
    // the send below finishes before createStream returns.
    const char* subjects[] = {plan.subjects};
    config.Name = plan.name;
    config.Subjects = subjects;
    config.SubjectsLen = 1;
    config.Retention = js_LimitsPolicy;
    config.Storage = js_FileStorage;
    config.MaxAge = nanoseconds(plan.kept);
    config.Replicas = request.replicas;
    config.Duplicates = nanoseconds(request.duplicateWindow);
    return sendStream(js_AddStream, jetStream, config, std::string("cannot create the stream ") + plan.name, error);
}

bool changeWindow(jsCtx* jetStream, const StreamPlan& plan, std::chrono::seconds window, std::string& error)
{
    // Starts from the stream's current configuration so subjects, age limit and replica count stay
    // as they are; request.replicas does not reach an existing stream.
    jsStreamConfig config = *plan.existing->Config;
    config.Duplicates = nanoseconds(window);
    return sendStream(js_UpdateStream, jetStream, config, std::string("cannot change the window of ") + plan.name,
                      error);
}

// Reads what exists; false with `error` set when the hub cannot tell.
bool readExisting(jsCtx* jetStream, StreamPlan& plan, std::string& error)
{
    jsStreamInfo* info = nullptr;
    jsErrCode code = jsErrCode(0);
    const natsStatus status = js_GetStreamInfo(&info, jetStream, plan.name, nullptr, &code);
    // Whatever info came back is owned by the plan from here on; a plan whose existing stays empty
    // is created by setupStream.
    plan.existing.reset(info);
    // A missing stream is not an error, and either the client status or the JetStream code may
    // report it.
    if (status == NATS_OK || status == NATS_NOT_FOUND || code == JSStreamNotFoundErr)
        return true;
    error = std::string("cannot read the stream ") + plan.name + ": " + natsProblem(status, code);
    return false;
}

bool setupStream(jsCtx* jetStream, const StreamPlan& plan, const SetupRequest& request, std::ostream& report,
                 std::string& error)
{
    if (!plan.existing) {
        if (!createStream(jetStream, plan, request, error))
            return false;
        report << "created stream " << plan.name << " (" << request.replicas << " replicas, window "
               << inWords(request.duplicateWindow) << ")\n";
        return true;
    }
    // Cut to whole seconds before comparing, so an existing window of 120.5 s equals a request of
    // 120 s and is left alone.
    const auto window = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::nanoseconds(plan.existing->Config->Duplicates));
    if (window == request.duplicateWindow) {
        report << "stream " << plan.name << " exists, unchanged\n";
        return true;
    }
    // Reached only for a window that differs; setupHub has already refused a shorter one unless
    // force is set, so this lengthens, e.g. 120 s to 300 s, or shortens under force.
    if (!changeWindow(jetStream, plan, request.duplicateWindow, error))
        return false;
    report << "stream " << plan.name << ": window " << inWords(window) << " -> " << inWords(request.duplicateWindow)
           << "\n";
    return true;
}

bool setupBucket(jsCtx* jetStream, const SetupRequest& request, std::ostream& report, std::string& error)
{
    kvStore* existing = nullptr;
    // The handle is only a probe and is freed whatever the status.
    const natsStatus found = js_KeyValue(&existing, jetStream, kRegistersBucket);
    kvStore_Destroy(existing);
    // An existing bucket is not compared with the request, so its replica count stays as it was
    // made.
    if (found == NATS_OK) {
        report << "bucket " << kRegistersBucket << " exists, unchanged\n";
        return true;
    }
    if (found != NATS_NOT_FOUND) {
        error = std::string("cannot read the bucket ") + kRegistersBucket + ": " + natsProblem(found);
        return false;
    }
    kvConfig config;
    kvConfig_Init(&config);
    config.Bucket = kRegistersBucket;
    // History 1 keeps only the latest value per key.
    config.History = 1;
    config.StorageType = js_FileStorage;
    config.Replicas = request.replicas;
    kvStore* made = nullptr;
    const natsStatus created = js_CreateKeyValue(&made, jetStream, &config);
    kvStore_Destroy(made);
    if (created != NATS_OK) {
        error = std::string("cannot create the bucket ") + kRegistersBucket + ": " + natsProblem(created);
        return false;
    }
    report << "created bucket " << kRegistersBucket << " (" << request.replicas << " replicas)\n";
    return true;
}

}  // namespace

bool setupHub(jsCtx* jetStream, const SetupRequest& request, std::ostream& report, std::string& error)
{
    std::vector<StreamPlan> plans;
    plans.push_back({kJobsStream, kJobsSubjects, kJobsKept, nullptr});
    plans.push_back({kResultsStream, kResultsSubjects, kResultsKept, nullptr});
    plans.push_back({kReceiptsStream, kReceiptsSubjects, kReceiptsKept, nullptr});
    // All three streams are read before anything is changed, so a read failure leaves the hub
    // untouched.
    for (StreamPlan& plan : plans)
        if (!readExisting(jetStream, plan, error))
            return false;
    // Every refusal before any change: a refused setup leaves the hub as it found it.
    for (const StreamPlan& plan : plans) {
        if (!plan.existing || request.force)
            continue;
        const auto window = std::chrono::nanoseconds(plan.existing->Config->Duplicates);
        // Compared in full nanoseconds: an existing 300 s window with a requested 120 s is
        // refused, while 120 s to 300 s passes.
        if (window > request.duplicateWindow) {
            error = std::string("refusing to shorten the de-duplication window of the live stream ") + plan.name
                  + " from " + inWords(std::chrono::duration_cast<std::chrono::seconds>(window)) + " to "
                  + inWords(request.duplicateWindow)
                  + ": on this server version its replicas can diverge afterwards (--force does it anyway)";
            return false;
        }
    }
    for (const StreamPlan& plan : plans)
        if (!setupStream(jetStream, plan, request, report, error))
            return false;
    return setupBucket(jetStream, request, report, error);
}

}  // namespace korvex3_fleet
