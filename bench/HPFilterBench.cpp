#include "HPFilter.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

// Stereo frames per second of the high-pass stage at 44.1 kHz: at rest at its default cutoff, and
// gliding (the cutoff retargeted every 256 frames, so every frame redesigns all sixteen biquads).
static void hpFilterFrames (benchmark::State& state)
{
    HPFilter stage;
    const bool gliding = state.range (0) != 0;

    const auto input = BenchSupport::tone (0.8f);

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
    BenchSupport::setFramesPerSecond (state, input.size());
}
BENCHMARK (hpFilterFrames)->Arg (0)->Arg (1)->ArgName ("gliding");
