#include "Distortion.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

// Stereo frames per second of the distortion at 44.1 kHz with the default settings (DIST 0, the
// clipper in the signal) on a tone peaking at -2 dBFS.
static void distortionFrames (benchmark::State& state)
{
    Distortion stage;

    const auto input = BenchSupport::tone (0.8f);

    for (auto _ : state)
        BenchSupport::processStereo (stage, input);
    state.SetItemsProcessed (state.iterations() * static_cast<int64_t> (input.size()));
    BenchSupport::setFramesPerSecond (state, input.size());
}
BENCHMARK (distortionFrames);
