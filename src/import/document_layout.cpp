/*
 * Reads an imported document where it lies in the buffer: the header gives type and stated length,
 * and each item after it is either a position block or taken into the document's found rows.
 * Position blocks are walked the same way when their members are written; the member tables are
 * function-local statics built on first call.
 */
#include "import/document_layout.h"

#include "import/command_import.h"
#include "tlv/byte_order.h"

namespace korvex::document {

const DocumentMembers& documentMembers()
{
    static const DocumentMembers members(kDocumentRules, kDocumentOwnTags);
    return members;
}

const PositionMembers& positionMembers()
{
    static const PositionMembers members(kPositionRules);
    return members;
}

DocumentItems documentItems(const QByteArray& buffer)
{
    const char* bytes = buffer.constData();
    const std::size_t size = std::size_t(buffer.size());
    // The stated length is read only when the buffer has more than two bytes; otherwise it is 0
    // and no item is walked.
    const std::size_t length = size > 2 ? readLittleEndian(bytes + 2, size - 2, 2) : 0;
    const std::size_t header = std::min(std::size_t(CommandImport::kHeaderSize), size);

    DocumentItems document;
    document.type = static_cast<unsigned short>(readLittleEndian(bytes, size, 2));
    // Items end at the stated length or the buffer's end, whichever is first: 4 + 100 bytes
    // stating 300 walks 100.
    ItemWalk walk(bytes + header, std::min(length, size - header));
    for (ItemView item; walk.next(item);) {
        if (item.tag == kTagPosition)
            document.positions.push_back(item);
        else
            document.found.take(kDocumentRows, item);
    }
    return document;
}

PositionFound positionItems(const ItemView& block)
{
    PositionFound found;
    ItemWalk walk(block.value, block.length);
    for (ItemView item; walk.next(item);)
        found.take(kPositionRows, item);
    return found;
}

}  // namespace korvex::document
