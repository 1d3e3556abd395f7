#include "Limiter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

// Stereo frames per second of the limiter stage at 44.1 kHz with its default settings, on a tone
// that peaks 6 dB above full scale so both the engine and the ceiling step work.
static void limiterFrames (benchmark::State& state)
{
    Limiter limiter;

    std::vector<float> input (4096);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = 2.0f * std::sin (static_cast<float> (i) * 0.0627f);

    for (auto _ : state)
    {
        for (const float sample : input)
        {
            float frame[2] = { sample, -sample };
            limiter.process (frame, 2);
            benchmark::DoNotOptimize (frame);
        }
    }
    state.SetItemsProcessed (state.iterations() * static_cast<int64_t> (input.size()));
    state.counters["frames/s"] = benchmark::Counter (static_cast<double> (state.iterations() * input.size()), benchmark::Counter::kIsRate);
}
BENCHMARK (limiterFrames);
