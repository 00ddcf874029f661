#include "commands/device/command_get_info.h"

#include "base/log.h"
#include "commands/request_builder.h"
#include "link/command_table.h"
#include "tlv/reply_fields.h"
#include "tlv/tags.h"

namespace tag = korvex::tag;

namespace {
constexpr quint16 kGetInfoCode = korvex::codeOf("CommandGetInfo");
}  // namespace

int CommandGetInfo::prepare() { return korvex::prepareEmpty(*this, kGetInfoCode); }

Json CommandGetInfo::parse(const QByteArray& body)
{
    KORVEX_LOG("get into begin");
    TLVParser items(korvex::deviceDictionary());
    items.parse(body);
    Json result;
    korvex::convertFields(items, {{tag::serial}, {tag::flash_bank}, {tag::flash_size},
                                  {tag::goods_count}, {tag::active_goods}, {tag::boot_version},
                                  {tag::line_length}, {tag::ffd_version}}, result);

    const unsigned v = items.get<unsigned int>(tag::version, 0);
    const unsigned b = items.get<unsigned int>(tag::build, 0);
    const unsigned f = items.get<unsigned int>(tag::flags, 0) & 0xFF;
    std::string version = std::to_string(v >> 12) + "." + std::to_string(v & 0xFFF) + "." + std::to_string(b);
    if (f & 1)
        version += "d";
    version += (f & 2) ? " wifi" : " lan";
    if (f & 4)
        version += " kz";
    items.toJsonValue(result, tag::version, version);
    return result;
}
