#include "MultibandCompressor.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

// Stereo frames per second of the multiband compressor at 44.1 kHz on a sum of tones, one in each
// band, peaking near -2 dBFS: with the default settings, and with all four amounts at 1.
static void multibandCompressorFrames (benchmark::State& state)
{
    MultibandCompressor stage;
    if (state.range (0) != 0)
        for (int band = 0; band < MultibandCompressor::numBands; ++band)
            stage.setAmount (band, 1.0f);

    std::vector<float> input (4096);
    for (size_t i = 0; i < input.size(); ++i)
    {
        const auto n = static_cast<float> (i);
        input[i] = 0.2f * (std::sin (n * 0.0114f) + std::sin (n * 0.0712f) + std::sin (n * 0.427f) + std::sin (n * 1.71f));
    }

    float meterSum = 0.0f;
    for (auto _ : state)
    {
        BenchSupport::processStereo (stage, input);
        meterSum += stage.readMeter (0);
    }
    state.counters["meter"] = benchmark::Counter (static_cast<double> (meterSum), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed (state.iterations() * static_cast<int64_t> (input.size()));
    BenchSupport::setFramesPerSecond (state, input.size());
}
BENCHMARK (multibandCompressorFrames)->Arg (0)->Arg (1)->ArgName ("amounts");
