/*
 * Builds the query-marking request with the default options. Stamp, status and quantity are
 * required; unit and fractional quantity are then checked together and written, and timeout is
 * optional.
 */
#include "commands/marking/command_query_marking.h"

#include "commands/request_builder.h"
#include "link/command_table.h"
#include "tlv/tags.h"

namespace tag = korvex::tag;

using korvex::Encoding;

namespace {
constexpr quint16 kQueryMarkingCode = korvex::codeOf("CommandQueryMarking");
}  // namespace

int CommandQueryMarking::prepare()
{
    return korvex::buildRequest(*this, "query marking begin", kQueryMarkingCode, [&](korvex::RequestBuilder& b) {
        // The stamp is written without a codec. An absent stamp reads as empty text, and require()
        // reports it only if writeText() returns false.
        b.require(b.writeText(tag::mark_stamp, b.text(tag::mark_stamp), Encoding::AsGiven), tag::mark_stamp);
        b.require(b.member(tag::mark_status), tag::mark_status);
        b.require(b.member(tag::quant), tag::quant);

        // A fraction of a packed unit: numerator no greater than the denominator, and never
        // combined with a unit of measure.
        const int unit = b.number(tag::unit_id);
        const unsigned long long numerator = b.number64(tag::quant_numerator);
        const unsigned long long denominator = b.number64(tag::quant_denominator);
        // With numerator 1 and denominator 2 nothing is rejected. 3 over 2 rejects the
        // denominator, 0 over 2 rejects the numerator, and a nonzero unit beside any nonzero
        // numerator rejects the unit.
        if (numerator > denominator)
            b.reject(tag::quant_denominator);
        if (numerator == 0 && denominator != 0)
            b.reject(tag::quant_numerator);
        if (unit != 0 && numerator != 0)
            b.reject(tag::unit_id);

        // All three are written even when zero or rejected.
        b.writeNumber(tag::unit_id, unit);
        b.writeNumber64(tag::quant_numerator, numerator);
        b.writeNumber64(tag::quant_denominator, denominator);
        b.member(tag::timeout);
    });
}
