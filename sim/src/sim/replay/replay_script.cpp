/*
 * Plays back a recorded trace: load pairs each traced request with the reply sent back between the
 * same two endpoints, and answer hands out those replies in recorded order, matching incoming
 * requests by command number only. Where the incoming request differs from the recorded one, its
 * items are compared tag by tag and the differing keys are reported through the caller's callback,
 * while the recorded reply is still returned. A mutex serializes answer across connection threads,
 * since next_, answered_ and the used flags are shared.
 */
#include "sim/replay/replay_script.h"

#include <map>

#include "link/frame_format.h"
#include "link/packet.h"
#include "link/trace_reader.h"
#include "sim/handlers/dispatcher.h"
#include "sim/response_codes.h"
#include "sim/wire/frame_codec.h"
#include "tlv/tlv_dictionary.h"
#include "tlv/tlv_items.h"

namespace korvex::sim {
namespace {

using Items = std::multimap<quint16, QByteArray>;

// The frame's own items and those of its payload (item 9) together: what a request says.
Items itemsOf(const Packet& packet, const QByteArray& frameBytes)
{
    Items items;
    // The frame's own items lie between its fixed-size header and trailer.
    const QByteArray body = frameBytes.mid(frame::kHeaderSize, frameBytes.size() - frame::kHeaderSize - frame::kTrailerSize);
    for (const QByteArray* part : {&body, &packet.body}) {
        ItemWalk walk(part->constData(), std::size_t(part->size()));
        for (ItemView item; walk.next(item);)
            if (part == &packet.body || item.tag != 9)
                items.emplace(item.tag, QByteArray(item.value, item.length));
    }
    return items;
}

std::string keyOf(quint16 tag)
{
    const std::string name = deviceDictionary()->name(tag);
    return name.empty() ? "tag " + std::to_string(tag) : name;
}

quint16 commandOf(const QByteArray& frameBytes)
{
    Packet packet;
    // A frame that does not parse whole gives command 0, so a broken request matches only a broken
    // recorded frame.
    return packet.parse(frameBytes) == frame::kWhole ? packet.cmd : 0;
}

}  // namespace

std::string requestDifference(const QByteArray& recorded, const QByteArray& received)
{
    if (recorded == received)
        return {};
    Packet was, is;
    if (was.parse(recorded) != frame::kWhole || is.parse(received) != frame::kWhole)
        return "the frame";
    const Items before = itemsOf(was, recorded);
    const Items after = itemsOf(is, received);
    std::string keys;
    // The union of tags from both sides, kept in ascending order, which is the order the keys are
    // listed in.
    std::map<quint16, bool> tags;
    for (const auto& [tag, value] : before)
        tags[tag] = true;
    for (const auto& [tag, value] : after)
        tags[tag] = true;
    for (const auto& [tag, seen] : tags) {
        const auto a = before.equal_range(tag);
        const auto b = after.equal_range(tag);
        // Values of one tag are compared pairwise in order, so a missing, extra or changed repeat
        // marks the whole tag.
        if (std::equal(a.first, a.second, b.first, b.second))
            continue;
        keys += (keys.empty() ? "" : ", ") + keyOf(tag);
    }
    // The bytes differ, yet every tag holds the same values on both sides.
    return keys.empty() ? "the order of its items" : keys;
}

bool ReplayScript::load(const std::string& path, std::string& error)
{
    // A request waits for the reply of its own connection; the exchanges keep request order.
    std::map<std::string, std::size_t> open;
    const bool read = trace::readTrace(
        path,
        [&](const trace::TracedFrame& frame) {
            if (frame.direction == trace::Direction::Request) {
                // A second request between the same endpoints before any reply takes over the
                // slot, leaving the earlier exchange without a reply.
                open[frame.from + " " + frame.to] = exchanges_.size();
                exchanges_.push_back({frame.bytes, {}, false});
                return;
            }
            // A reply travels the other way, so the endpoints are swapped to find the request it
            // answers; a reply with no open request is dropped.
            const auto waiting = open.find(frame.to + " " + frame.from);
            if (waiting == open.end())
                return;
            exchanges_[waiting->second].reply = frame.bytes;
            open.erase(waiting);
        },
        error);
    if (read && exchanges_.empty())
        error = path + " holds no request";
    return read && !exchanges_.empty();
}

QByteArray ReplayScript::answer(const QByteArray& request, const Report& report)
{
    std::lock_guard<std::mutex> guard(lock_);
    const int number = ++answered_;
    const quint16 command = commandOf(request);
    const std::string named = "replay: request " + std::to_string(number) + " (" + commandName(command) + ")";
    // Only entries from next_ on are searched, so anything skipped is never matched later.
    for (std::size_t i = next_; i < exchanges_.size(); ++i) {
        Exchange& recorded = exchanges_[i];
        if (recorded.used || commandOf(recorded.request) != command)
            continue;
        recorded.used = true;
        if (i > next_)
            report(named + " skips " + std::to_string(i - next_) + " recorded request(s) of other commands");
        // With next_ 2 and a match at 5, entries 2 to 4 were reported as skipped and next_ becomes
        // 6, passing them for good.
        next_ = i + 1;
        const std::string difference = requestDifference(recorded.request, request);
        if (!difference.empty())
            report(named + " differs from the recording in: " + difference);
        if (recorded.reply.isEmpty())
            report(named + ": the recording has no reply to it; none is sent");
        // An empty reply tells the caller to send nothing.
        return recorded.reply;
    }
    report(named + " has no recorded exchange left; answered with response 1");
    return encodeReply(Reply::error(response::kUnknownCommand));
}

}  // namespace korvex::sim
