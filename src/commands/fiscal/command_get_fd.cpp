/*
 * Asks for one fiscal document by id and decodes it. The type item is copied into the result as it
 * is. It also chooses how decodeDocumentRecord reads the document data.
 */
#include "commands/fiscal/command_get_fd.h"

#include "commands/fiscal/document_record.h"
#include "commands/fiscal/document_request.h"
#include "link/command_table.h"
#include "tlv/tags.h"
#include "tlv/tlv_dictionary.h"
#include "tlv/tlv_parser.h"

namespace tag = korvex::tag;

namespace {
constexpr quint16 kGetFdCode = korvex::codeOf("CommandGetFd");
}  // namespace

int CommandGetFd::prepare()
{
    return korvex::prepareDocumentRequest(*this, "get fd begin", kGetFdCode, {tag::fd_doc_id});
}

Json CommandGetFd::parse(const QByteArray& body)
{
    TLVParser items(korvex::deviceDictionary());
    items.parse(body);
    Json result;
    // An absent type item reads as 0.
    const int type = int(items.get<unsigned int>(tag::fd_doc_type, 0));
    items.toJson(result, tag::fd_doc_type, nullptr);
    parseData(result, type, items.value(tag::fd_doc_data));
    return result;
}

void CommandGetFd::parseData(Json& object, int type, const QByteArray& data)
{
    korvex::decodeDocumentRecord(object, type, data);
}
