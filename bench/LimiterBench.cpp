#include "Limiter.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

// Stereo frames per second of the limiter stage at 44.1 kHz with its default settings, on a tone
// that peaks 6 dB above full scale so both the engine and the ceiling step work.
static void limiterFrames (benchmark::State& state)
{
    Limiter limiter;

    const auto input = BenchSupport::tone (2.0f);

    for (auto _ : state)
        BenchSupport::processStereo (limiter, input);
    state.SetItemsProcessed (state.iterations() * static_cast<int64_t> (input.size()));
    BenchSupport::setFramesPerSecond (state, input.size());
}
BENCHMARK (limiterFrames);
