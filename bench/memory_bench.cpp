// What one handle keeps per call: every text handed out stays until korvex3_close, so a
// service that keeps a handle open grows with each call. Measured as heap bytes in use
// (glibc mallinfo2, all arenas) after many calls on one handle, per call.
#include <malloc.h>

#include <cstring>

#include <benchmark/benchmark.h>

#include "korvex3/korvex3.h"
#include "loopback_peer.h"

namespace bench {
namespace {

std::size_t heapInUse() { return mallinfo2().uordblks; }

void MemoryKeptPerCall(benchmark::State& state)
{
    LoopbackPeer peer(infoReply());
    const int handle = openInfoHandle(peer, state);
    if (handle == 0)
        return;
    const char* out = nullptr;
    const std::size_t before = heapInUse();
    std::size_t calls = 0;
    for (auto _ : state) {
        if (korvex3_get_info(handle, kTimeout, out) != 0) {
            state.SkipWithError("korvex3_get_info failed");
            break;
        }
        ++calls;
    }
    const std::size_t after = heapInUse();
    state.counters["kept_bytes_per_call"] = calls ? (double(after) - double(before)) / double(calls) : 0;
    state.counters["text_bytes"] = double(std::strlen(out) + 1);
    const std::size_t open = heapInUse();
    korvex3_close(handle);
    state.counters["freed_at_close_per_call"] = calls ? (double(open) - double(heapInUse())) / double(calls) : 0;
}
BENCHMARK(MemoryKeptPerCall)->Iterations(2000)->UseRealTime();

}  // namespace
}  // namespace bench
