/*
 * Drains the receipts stream through a named durable pull reader, whose position the server keeps
 * between runs. Each batch is written line by line, flushed and acknowledged before the next batch
 * is fetched.
 */
#include "receipts_feed.h"

#include "contract.h"
#include "hub_connection.h"

namespace korvex3_fleet {

bool feedReceipts(jsCtx* jetStream, const ReceiptsRequest& request, const std::atomic<bool>& stop, std::ostream& out,
                  std::string& error)
{
    jsSubOptions options;
    jsSubOptions_Init(&options);
    options.Stream = kReceiptsStream;
    options.Config.AckPolicy = js_AckExplicit;
    options.Config.DeliverPolicy = js_DeliverAll;
    natsSubscription* raw = nullptr;
    jsErrCode code = jsErrCode(0);
    natsStatus status =
        js_PullSubscribe(&raw, jetStream, kReceiptsSubjects, request.durable.c_str(), nullptr, &options, &code);
    SubscriptionPtr reader(raw);
    if (status != NATS_OK) {
        error = "cannot open the reader " + request.durable + ": " + natsProblem(status, code);
        return false;
    }
    while (!stop) {
        natsMsgList batch{};
        // Fetches up to 256 receipts at a time, waiting at most 1000 ms; `stop` is checked only
        // between fetches.
        status = natsSubscription_Fetch(&batch, reader.get(), 256, 1000, &code);
        // A timed-out fetch means nothing new arrived; without follow, that ends the feed
        // successfully.
        if (status == NATS_TIMEOUT) {
            if (!request.follow)
                return true;
            continue;
        }
        if (status != NATS_OK) {
            natsMsgList_Destroy(&batch);
            error = "cannot read receipts: " + natsProblem(status, code);
            return false;
        }
        // The first failed acknowledgement ends the loop, leaving the batch's later receipts
        // unacknowledged.
        for (int i = 0; i < batch.Count && status == NATS_OK; ++i) {
            natsMsg* message = batch.Msgs[i];
            out.write(natsMsg_GetData(message), natsMsg_GetDataLength(message));
            out << '\n' << std::flush;
            status = natsMsg_AckSync(message, nullptr, &code);
        }
        natsMsgList_Destroy(&batch);
        if (status != NATS_OK) {
            error = "cannot acknowledge a receipt: " + natsProblem(status, code);
            return false;
        }
    }
    return true;
}

}  // namespace korvex3_fleet
