#include "Compressor.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

// Stereo frames per second of the compressor stage at 44.1 kHz on a tone peaking at -2 dBFS: with
// the default settings (COMP 0, nothing to reduce), and with COMP at 1 and the threshold at -20 dB
// so that it compresses.
static void compressorFrames (benchmark::State& state)
{
    Compressor compressor;
    if (state.range (0) != 0)
    {
        compressor.setAmount (0, 1.0f);
        const auto threshold = Compressor::parameterSpecs[Compressor::thresholdIndex];
        compressor.setParameter (Compressor::thresholdIndex, threshold.toNormalised (-20.0f));
    }

    const auto input = BenchSupport::tone (0.8f);

    float meterSum = 0.0f;
    for (auto _ : state)
    {
        BenchSupport::processStereo (compressor, input);
        meterSum += compressor.readMeter (0);
    }
    state.counters["meter"] = benchmark::Counter (static_cast<double> (meterSum), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed (state.iterations() * static_cast<int64_t> (input.size()));
    BenchSupport::setFramesPerSecond (state, input.size());
}
BENCHMARK (compressorFrames)->Arg (0)->Arg (1)->ArgName ("comp");
