#include "MSStereo.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

// Stereo frames per second of the mid/side stage at 44.1 kHz: default settings (STEREO 0), and
// STEREO at full with every gain set; and the compensation path, one crossover all-pass per channel.
static void msStereoFrames (benchmark::State& state)
{
    MSStereo stage;
    if (state.range (0) != 0)
    {
        for (const int index : { MSStereo::sidesGainIndex, MSStereo::highGainIndex, MSStereo::lowGainIndex })
            stage.setParameter (index, 0.75f);
        stage.setAmount (0, 1.0f);
    }
    const bool compensation = state.range (1) != 0;

    const auto input = BenchSupport::tone (0.5f);

    for (auto _ : state)
    {
        for (size_t i = 0; i < input.size(); ++i)
        {
            float frame[2] = { input[i], input[(i + 100) % input.size()] };
            if (compensation)
                stage.processCompensation (frame, 2);
            else
                stage.process (frame, 2);
            benchmark::DoNotOptimize (frame);
        }
    }
    BenchSupport::setFramesPerSecond (state, input.size());
}
BENCHMARK (msStereoFrames)->Args ({ 0, 0 })->Args ({ 1, 0 })->Args ({ 0, 1 })->ArgNames ({ "fullAmount", "compensation" });
