/*
 * Drains the outbox to the hub in batches, publishing each receipt under an id built from its
 * fiscal drive serial and document number, and marking it sent only after publishOnce succeeds.
 */
#include "receipt_sender.h"

#include "contract.h"
#include "hub_publish.h"

namespace korvex3_fleet {

namespace {

constexpr std::size_t kBatch = 64;

nlohmann::json bodyOf(const std::string& shop, const OutboxReceipt& receipt)
{
    // A record that is not a JSON object is replaced by an empty one, and the identifying members
    // written next override any of the same name in the record.
    nlohmann::json body = receipt.record.is_object() ? receipt.record : nlohmann::json::object();
    body[member::kShop] = shop;
    body[member::kRegister] = receipt.register_;
    body[member::kSerial] = receipt.serial;
    body[member::kFdSerial] = receipt.fdSerial;
    body[member::kFdNumber] = receipt.fdNumber;
    body[member::kTotal] = receipt.total;
    return body;
}

}  // namespace

ReceiptSender::ReceiptSender(std::string shop, ShopJobs& jobs, std::function<void(const std::string&)> report)
    : shop_(std::move(shop)), jobs_(jobs), report_(std::move(report))
{
}

bool ReceiptSender::round(jsCtx* jetStream)
{
    for (;;) {
        const std::vector<OutboxReceipt> unsent = jobs_.unsentReceipts(kBatch);
        for (const OutboxReceipt& receipt : unsent) {
            std::string error;
            if (!publishOnce(jetStream, kReceiptsStream, receiptsSubject(shop_, receipt.register_),
                             receiptMsgId(receipt.fdSerial, receipt.fdNumber), bodyOf(shop_, receipt), error)) {
                report_(error);
                return false;
            }
            jobs_.markReceiptSent(receipt);
        }
        // A short batch means the outbox is empty; a full one of 64 may have more behind it, so
        // the loop asks again.
        if (unsent.size() < kBatch)
            return true;
    }
}

}  // namespace korvex3_fleet
