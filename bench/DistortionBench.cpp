#include "Distortion.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

// Stereo frames per second of the distortion at 44.1 kHz with the default settings (DIST 0, the
// clipper in the signal) on a tone peaking at -2 dBFS.
static void distortionFrames (benchmark::State& state)
{
    Distortion stage;

    std::vector<float> input (4096);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = 0.8f * std::sin (static_cast<float> (i) * 0.0627f);

    for (auto _ : state)
    {
        for (const float sample : input)
        {
            float frame[2] = { sample, -sample };
            stage.process (frame, 2);
            benchmark::DoNotOptimize (frame);
        }
    }
    state.SetItemsProcessed (state.iterations() * static_cast<int64_t> (input.size()));
    state.counters["frames/s"] = benchmark::Counter (static_cast<double> (state.iterations() * input.size()), benchmark::Counter::kIsRate);
}
BENCHMARK (distortionFrames);
