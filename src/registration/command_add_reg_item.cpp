#include "registration/command_add_reg_item.h"

#include "commands/request_builder.h"
#include "link/command_table.h"
#include "link/frame_format.h"
#include "tlv/tags.h"

namespace tag = korvex::tag;

namespace {
constexpr quint16 kAddRegItemCode = korvex::codeOf("CommandAddRegItem");
constexpr const char* kValueKey = "value";

// The decoded value, or nothing when the member is absent, null or not a string.
QByteArray decodedValue(const Json& input)
{
    if (!input.is_object())
        return {};
    const auto it = input.find(kValueKey);
    if (it == input.end() || !it->is_string())
        return {};
    return QByteArray::fromBase64(QByteArray::fromStdString(it->get<std::string>()));
}

}  // namespace

int CommandAddRegItem::prepare()
{
    return korvex::buildRequest(*this, "add reg item begin", kAddRegItemCode, [&](korvex::RequestBuilder& builder) {
        const unsigned long long fdTag = builder.json().get<unsigned long long>(builder.input(), tag::fd_tag, 0);
        const QByteArray value = decodedValue(builder.input());
        if (fdTag == 0 || fdTag > 0xFFFF || value.isEmpty() || value.size() > frame::kMaxItemValue) {
            builder.reject(tag::fd_tag);
            return;
        }
        // The tag is the fiscal drive's own number, which the device dictionary need not know.
        QDataStream& out = builder.stream();
        out << quint16(fdTag) << quint16(value.size());
        out.writeRawData(value.constData(), value.size());
    });
}
