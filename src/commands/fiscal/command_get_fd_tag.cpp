/*
 * Asks for one item of a fiscal document, with the document id and the tag both required, and
 * returns that item's raw bytes as Base64.
 */
#include "commands/fiscal/command_get_fd_tag.h"

#include "commands/fiscal/document_request.h"
#include "link/command_table.h"
#include "tlv/tags.h"
#include "tlv/tlv_dictionary.h"
#include "tlv/tlv_parser.h"

namespace tag = korvex::tag;

namespace {
constexpr quint16 kGetFdTagCode = korvex::codeOf("CommandGetFdTag");
}  // namespace

int CommandGetFdTag::prepare()
{
    return korvex::prepareDocumentRequest(*this, "get fd tag begin", kGetFdTagCode, {tag::fd_doc_id, tag::fd_tag});
}

Json CommandGetFdTag::parse(const QByteArray& body)
{
    TLVParser items(korvex::deviceDictionary());
    items.parse(body);
    const QByteArray bytes = items.value(tag::fd_doc_data);
    // No data gives JSON null instead of an object with an empty string.
    if (bytes.isEmpty())
        return nullptr;
    return Json{{"base64", bytes.toBase64().toStdString()}};
}
