// One exported call against a register that answers at once, next to the raw exchange of the
// same request and reply frames with the same peer.
#include <benchmark/benchmark.h>

#include "interleaved.h"
#include "korvex3/korvex3.h"
#include "loopback_peer.h"
#include "raw_exchange.h"

namespace bench {
namespace {

void GetInfoAgainstRaw(benchmark::State& state)
{
    LoopbackPeer peer(infoReply());
    const int handle = openInfoHandle(peer, state);
    if (handle == 0)
        return;
    const char* out = nullptr;
    const QByteArray request = peer.lastRequest();  // exactly what korvex3_get_info sends
    runInterleaved(
        state, [&] { return korvex3_get_info(handle, kTimeout, out) == 0; },
        [&] { return !rawExchange(peer.port(), request).isEmpty(); });
    korvex3_close(handle);
}
BENCHMARK(GetInfoAgainstRaw)->Iterations(3000)->UseRealTime();

}  // namespace
}  // namespace bench
