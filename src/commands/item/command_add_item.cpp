/*
 * Builds the add-item request from logged raw input. A department or a tax rate comes first, then
 * price, quantity, internal code and name as required members, then the optional members in a
 * fixed order. Each required field that is missing is added to the builder's errors, and finish()
 * then answers with those keys instead of building the request.
 */
#include "commands/item/command_add_item.h"

#include <algorithm>

#include "commands/builder_options.h"
#include "commands/member_fields.h"
#include "link/command_table.h"
#include "tlv/tags.h"

namespace tag = korvex::tag;

using korvex::Encoding;

namespace {
constexpr quint16 kAddItemCode = korvex::codeOf("CommandAddItem");
// Longer names are cut, not refused: the register prints at most this many bytes.
constexpr std::size_t kMaxNameBytes = 128;
}  // namespace

int CommandAddItem::prepare()
{
    return korvex::buildRequest(
        *this, "add item begin", korvex::rawInputLogged(), kAddItemCode,
        [&](korvex::RequestBuilder& b) {
            // Either the department or the tax rate is enough.
            const int dept = b.number(tag::dept_id);
            const int tax = b.number(tag::tax_id);
            // number() yields 0 for an absent or non-integer member, so both at 0 means neither
            // was given and both keys are reported.
            if (dept == 0 && tax == 0) {
                b.reject(tag::dept_id);
                b.reject(tag::tax_id);
            }
            // A zero value is never written: with dept 3 and tax 0, only the department item goes
            // out.
            if (dept != 0)
                b.writeNumber(tag::dept_id, dept);
            if (tax != 0)
                b.writeNumber(tag::tax_id, tax);

            // require() reports the key whenever member() returns false, for example when the
            // member is absent.
            b.require(b.member(tag::price), tag::price);
            b.require(b.member(tag::quant), tag::quant);
            korvex::writeMembers(b, {{tag::excise},
                                     {tag::tax_value},
                                     {tag::item_disc_abs}});
            b.require(b.member(tag::intcode, Encoding::Cp1251), tag::intcode);

            // The name is encoded to cp1251 before it is cut, so the limit counts encoded bytes: a
            // 200-byte encoded name goes out as its first 128.
            std::string name = b.encoded(tag::name, Encoding::Cp1251);
            name.resize(std::min(name.size(), kMaxNameBytes));
            // The cut bytes go through writeBytes, which takes no codec, so they are not encoded a
            // second time.
            b.require(b.writeBytes(tag::name, QByteArray::fromStdString(name)), tag::name);

            // Optional members: member() never calls reject(), so an absent one is simply not
            // written.
            korvex::writeMembers(b, {{tag::payment_method},
                                     {tag::item_attr},
                                     {tag::item_attr_ext},
                                     {tag::mark_type},
                                     {tag::gtin, Encoding::Cp1251},
                                     {tag::mark_serial, Encoding::Cp1251},
                                     {tag::mark_stamp},
                                     {tag::unit_id},
                                     {tag::country},
                                     {tag::gtd, Encoding::Cp1251},
                                     {tag::quant_denominator},  // before the numerator
                                     {tag::quant_numerator},
                                     {tag::mark_status},
                                     {tag::mark_online_type},
                                     {tag::timeout}});
        });
}
