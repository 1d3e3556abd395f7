#include "HPFilter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

// Stereo frames per second of the high-pass stage at 44.1 kHz: at rest at its default cutoff, and
// gliding (the cutoff retargeted every 256 frames, so every frame redesigns all sixteen biquads).
static void hpFilterFrames (benchmark::State& state)
{
    HPFilter stage;
    const bool gliding = state.range (0) != 0;

    std::vector<float> input (4096);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = 0.8f * std::sin (static_cast<float> (i) * 0.0627f);

    bool high = false;
    for (auto _ : state)
    {
        for (size_t i = 0; i < input.size(); ++i)
        {
            if (gliding && i % 256 == 0)
                stage.setParameter (0, (high = ! high) ? 0.8f : 0.2f);
            float frame[2] = { input[i], -input[i] };
            stage.process (frame, 2);
            benchmark::DoNotOptimize (frame);
        }
    }
    state.counters["frames/s"] = benchmark::Counter (static_cast<double> (state.iterations() * input.size()), benchmark::Counter::kIsRate);
}
BENCHMARK (hpFilterFrames)->Arg (0)->Arg (1)->ArgName ("gliding");
