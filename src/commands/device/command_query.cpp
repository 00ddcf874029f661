/*
 * Asks for the status of a task and flattens the reply into one JSON object. It holds the task
 * fields, the document data as Base64, one sub-object for each counter block present and the
 * marking results. The request ignores the run's input.
 */
#include "commands/device/command_query.h"

#include "base/log.h"
#include "commands/builder_options.h"
#include "link/command_table.h"
#include "tlv/reply_fields.h"
#include "tlv/tags.h"

namespace tag = korvex::tag;

namespace {
constexpr quint16 kQueryCode = korvex::codeOf("CommandQuery");
constexpr quint16 kCounterBlocks[] = {tag::sales, tag::sales_return, tag::sales_correction,
                                      tag::buys, tag::buys_return, tag::buys_correction};
constexpr korvex::ReplyField kTaskFields[] = {{tag::fd_date}, {tag::fd_number}, {tag::fd_sign}, {tag::shift_id},
    {tag::fd_shift_state}, {tag::fd_fail}, {tag::fd_error}, {tag::fd_overflow}, {tag::shift_cash}, {tag::fd_waiting},
    {tag::fd_waiting_document}, {tag::fd_waiting_date}};
constexpr korvex::ReplyField kCounterFields[] = {{tag::check_count}, {tag::check_total}};
constexpr korvex::ReplyField kMarkingFields[] = {{tag::mark_validation_status}, {tag::mark_result_code},
    {tag::mark_status}, {tag::mark_online_type}, {tag::mark_handle_code}};
}  // namespace

int CommandQuery::prepare()
{
    return korvex::RequestBuilder(*this, nullptr, korvex::inputIgnored()).finish(kQueryCode);
}

Json CommandQuery::parse(const QByteArray& body)
{
    TLVParser items(korvex::deviceDictionary());
    items.parse(body);
    Json result;
    korvex::convertFields(items, kTaskFields, result);
    const QByteArray docData = items.value(tag::fd_doc_data);
    // An empty or absent document item leaves its key out instead of writing an empty string.
    if (!docData.isEmpty())
        items.toJsonValue(result, tag::fd_doc_data, docData.toBase64().toStdString());
    for (const quint16 block : kCounterBlocks) {
        // Each counter block is a nested payload whose own items are converted with
        // kCounterFields, under the dictionary's name of the block tag; a block not in the reply
        // gets no key.
        if (items.count(block) > 0)
            result[korvex::deviceDictionary()->name(block)] =
                korvex::convertPayload(items.value(block), kCounterFields);
    }
    korvex::convertFields(items, kMarkingFields, result);
    KORVEX_LOG("{}", korvex::compact(result));
    return result;
}
