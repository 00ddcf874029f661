// Frame checking and taking apart: validate and parse must agree, and never read outside; a
// trace reader's decoding of any frame, as request or reply, ends with JSON text.
#include <cstdlib>

#include "fuzz_input.h"
#include "link/frame_json.h"
#include "link/packet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray frame = fuzz::bytes(data, size);
    Packet packet;
    const int checked = Packet::validate(frame);
    if (packet.parse(frame) != checked)
        std::abort();
    if (checked == 0 && packet.body.size() > frame.size())
        std::abort();
    for (const bool reply : {false, true})
        if (korvex::compact(korvex::frameJson(frame, reply)).empty())
            std::abort();
    return 0;
}
