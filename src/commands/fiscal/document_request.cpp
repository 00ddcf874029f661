/*
 * The shared request of the fiscal-document commands: it sends no task item, and each listed
 * member must be in the input, or the request is refused under that member's tag.
 */
#include "commands/fiscal/document_request.h"

#include "commands/builder_options.h"

namespace korvex {

int prepareDocumentRequest(Command& command, const char* beginText, quint16 code,
                           std::initializer_list<quint16> requiredMembers)
{
    return buildRequest(command, beginText, withoutTaskItem(), code, [&](RequestBuilder& request) {
        for (const quint16 tag : requiredMembers)
            request.require(request.member(tag), tag);
    });
}

}  // namespace korvex
