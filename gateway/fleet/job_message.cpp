/*
 * Checks an incoming job's subject, Nats-Msg-Id header and JSON body against one another and
 * against this shop, then reads its call or receipt. checkJob fills the answer-to job as far as it
 * can before any check fails, so refusal can still name shop, register and key. The checks run in
 * order, and the first that fails returns a refusal coded kBadJob or kJobMismatch.
 */
#include "job_message.h"

#include <vector>

#include "contract.h"
#include "ids.h"

namespace korvex3_fleet {

namespace {

using Json = nlohmann::json;

// Splits into at most `most` parts, the last keeping any further separators; e.g. "a.b.c" with
// most 2 gives "a" and "b.c".
std::vector<std::string> split(const std::string& text, char separator, std::size_t most)
{
    std::vector<std::string> parts;
    std::size_t from = 0;
    while (parts.size() + 1 < most) {
        const auto at = text.find(separator, from);
        if (at == std::string::npos)
            break;
        parts.push_back(text.substr(from, at - from));
        from = at + 1;
    }
    parts.push_back(text.substr(from));
    return parts;
}

CheckedJob refused(CheckedJob checked, const char* code, std::string message)
{
    checked.errorCode = code;
    checked.message = std::move(message);
    return checked;
}

// The call or the receipt of a body whose key already agrees; the reason it is no job otherwise.
std::string readWork(const Json& body, Job& job)
{
    const auto call = body.find(member::kCall);
    const auto receipt = body.find(member::kReceipt);
    const auto input = body.find(member::kInput);
    // Exactly one of call and receipt must be present; both or neither is refused.
    if ((call == body.end()) == (receipt == body.end()))
        return "a job holds either \"call\" or \"receipt\"";
    if (call != body.end()) {
        if (!call->is_string() || call->get<std::string>().empty())
            return "\"call\" is the name of a call";
        if (input != body.end() && !input->is_null() && !input->is_object())
            return "\"input\" is an object";
        job.call = call->get<std::string>();
        // A missing input stays null; runCall turns null into an empty object.
        job.input = input == body.end() ? Json() : *input;
        return {};
    }
    if (!receipt->is_object())
        return "\"receipt\" is an object";
    job.receipt = *receipt;
    return {};
}

}  // namespace

CheckedJob checkJob(const std::string& shop, const std::string& subject, const char* messageId,
                    const std::string& body)
{
    CheckedJob checked;
    Job& known = checked.answerTo;
    known.shop = shop;
    // Splitting into at most 5 parts lets a subject with extra tokens come out as 5, so the size
    // check rejects it too; e.g. "x.y.shop.r1" gives 4 tokens with register r1.
    const std::vector<std::string> tokens = split(subject, '.', 5);
    if (tokens.size() == 4 && validId(tokens[3]))
        known.register_ = tokens[3];
    if (tokens.size() != 4 || tokens[2] != shop || known.register_.empty())
        return refused(checked, kBadJob, "the subject " + subject + " names no register of shop " + shop);

    const std::vector<std::string> id = split(messageId ? messageId : "", '/', 3);
    // Parsing without exceptions: malformed text yields a discarded value, which is not an object.
    const Json parsed = Json::parse(body, nullptr, false);
    const auto bodyKey = parsed.is_object() ? parsed.find(member::kKey) : parsed.end();
    const std::string keyInBody =
        parsed.is_object() && bodyKey != parsed.end() && bodyKey->is_string() ? bodyKey->get<std::string>() : "";
    // The id's key wins when valid, else the body's, so even a refused job can carry a key.
    known.key = id.size() == 3 && validKey(id[2]) ? id[2] : validKey(keyInBody) ? keyInBody : "";

    if (id.size() != 3 || id[0] != shop || id[1] != known.register_ || !validKey(id[2]))
        return refused(checked, kJobMismatch,
                       "the Nats-Msg-Id " + std::string(messageId ? messageId : "(none)") + " is not "
                           + jobMsgId(shop, known.register_, "<key>") + " as the subject says");
    if (!parsed.is_object())
        return refused(checked, kBadJob, "the job's body is not a JSON object");
    // With the id's key already checked, this refuses a body whose key is absent, not a string, or
    // different.
    if (keyInBody != known.key)
        return refused(checked, kJobMismatch, "the body's key is not the key " + known.key + " of the Nats-Msg-Id");
    Job job = known;
    const std::string problem = readWork(parsed, job);
    if (!problem.empty())
        return refused(checked, kBadJob, problem);
    checked.job = std::move(job);
    return checked;
}

Json refusal(const CheckedJob& checked)
{
    // The key is null when neither the id nor the body gave a valid one.
    const Job& job = checked.answerTo;
    return {{member::kKey, job.key.empty() ? Json() : Json(job.key)},
            {member::kShop, job.shop},
            {member::kRegister, job.register_},
            {"error", {{"code", checked.errorCode}, {"message", checked.message}}}};
}

}  // namespace korvex3_fleet
