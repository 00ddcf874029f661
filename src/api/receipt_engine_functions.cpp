// The receipt engine for hosts: a whole receipt, and the settling of one left in flight.
#include <algorithm>
#include <array>
#include <functional>
#include <string_view>

#include "api/connections.h"
#include "base/log.h"
#include "commands/request_builder.h"
#include "korvex3/korvex3.h"
#include "receipt/receipt_engine.h"

namespace {

using korvex::receipt::CheckedReceipt;

// One call's outcome: the code returned and the JSON that onRecord stores in the record's texts.
struct Answer {
    int result;
    Json text;  // handed out through `out`
};

// The handle's record, the call's log scope, and the answer handed out.
int onRecord(int handle, const char*& out, const std::function<Answer(ConnectionInfo&)>& call)
{
    // An unknown handle returns kNoHandle before out is touched, so out keeps whatever the caller
    // had in it.
    const auto record = korvex::connections::find(handle);
    if (!record)
        return korvex3::kNoHandle;
    const korvex::log::CallScope logScope;
    const Answer answer = call(*record);
    // The text is set on refusals too, so refused paths reach the caller; the copy lives in the
    // record's strings until they are freed or the record is destroyed.
    out = record->addString(QByteArray::fromStdString(answer.text.dump()));
    return answer.result;
}

// The journal of a receipt left in flight; the refused paths when it is not one.
std::optional<korvex::receipt::InFlight> inFlightOf(const Json& journal, std::vector<std::string>& refused)
{
    // Only these four step names are taken; a missing, non-string or other step is refused as
    // "step".
    constexpr std::array<std::string_view, 4> kSteps = {"open-doc", "add-item", "add-text", "close-doc"};
    korvex::receipt::InFlight inFlight;
    const Json step = journal.value("step", Json());
    if (step.is_string() && std::find(kSteps.begin(), kSteps.end(), step.get<std::string>()) != kSteps.end())
        inFlight.step = step.get<std::string>();
    else
        refused.push_back("step");
    // Takes unsigned numbers up to 0xFFFFFFFF: 5000000000 or -1 is refused; an absent key is
    // refused only when required.
    const auto number = [&](const char* key, auto& into, bool required) {
        const auto found = journal.find(key);
        if (found != journal.end() && found->is_number_unsigned() && found->get<std::uint64_t>() <= 0xFFFFFFFFu)
            into = found->get<quint32>();
        else if (found != journal.end() || required)
            refused.push_back(key);
    };
    // Only a close-doc step requires task_id and sent_at.
    const bool closing = inFlight.step == "close-doc";
    number("task_id", inFlight.task, closing);
    number("last_document", inFlight.lastDocument, false);
    const auto sentAt = journal.find("sent_at");
    if (sentAt != journal.end() && sentAt->is_number_integer())
        inFlight.sentAt = sentAt->get<std::int64_t>();
    else if (closing)
        refused.push_back("sent_at");
    // A close-doc with task_id 0 is refused, unless task_id is already in the list, so the path
    // never appears twice.
    if (closing && inFlight.task == 0 && std::find(refused.begin(), refused.end(), "task_id") == refused.end())
        refused.push_back("task_id");
    // refused arrives already holding the document's paths, so any refused document field also
    // makes this nullopt.
    return refused.empty() ? std::optional(inFlight) : std::nullopt;
}

}  // namespace

KORVEX3_API int korvex3_receipt_run(int handle, korvex3_u16 timeout, const char* json, korvex3_u32 deadline,
                                    const korvex3_receipt_observer* observer, const char*& out)
{
    return onRecord(handle, out, [&](ConnectionInfo& record) -> Answer {
        // A receipt that fails the check returns its refused paths with kInvalidFields, and no
        // engine is built.
        const CheckedReceipt checked = korvex::receipt::checkReceiptText(json);
        if (!checked.steps)
            return {korvex3::kInvalidFields, Json(checked.refused)};
        korvex::receipt::ReceiptEngine engine(record, timeout, std::chrono::milliseconds(deadline), observer);
        // Once the check passes the code is kOk; whatever the engine reports goes in the text.
        return {korvex3::kOk, engine.run(*checked.steps)};
    });
}

KORVEX3_API int korvex3_receipt_settle(int handle, korvex3_u16 timeout, const char* json, korvex3_u32 deadline,
                                       const korvex3_receipt_observer* observer, const char*& out)
{
    return onRecord(handle, out, [&](ConnectionInfo& record) -> Answer {
        // A null json parses as empty text; anything that is not a JSON object is refused as
        // "journal".
        const Json journal = korvex::parseInput(QByteArray(json ? json : ""));
        if (!journal.is_object())
            return {korvex3::kInvalidFields, Json::array({"journal"})};
        const CheckedReceipt checked = korvex::receipt::checkReceipt(journal.value("document", Json()));
        std::vector<std::string> refused;
        // Paths are prefixed so the caller can tell them apart from journal fields: a refused "x"
        // becomes "document.x", while "document" itself stays as it is.
        for (const std::string& path : checked.refused)
            refused.push_back(path == "document" ? path : "document." + path);
        const auto inFlight = inFlightOf(journal, refused);
        // Both the document and the journal are checked before refusing, so one reply lists every
        // refused path.
        if (!checked.steps || !inFlight)
            return {korvex3::kInvalidFields, Json(refused)};
        korvex::receipt::ReceiptEngine engine(record, timeout, std::chrono::milliseconds(deadline), observer);
        return {korvex3::kOk, engine.settle(*checked.steps, *inFlight)};
    });
}
