#include "FourBandEQ.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

// Stereo frames per second of the equaliser at 44.1 kHz: default settings, and both amounts at
// full with every band's gain set (the work per frame is the same; the numbers show it); and the
// compensation path, which the add path's frames pass through.
static void fourBandEQFrames (benchmark::State& state)
{
    FourBandEQ stage;
    if (state.range (0) != 0)
    {
        for (const int index : { FourBandEQ::lowGainIndex, FourBandEQ::band1GainIndex, FourBandEQ::band2GainIndex, FourBandEQ::highGainIndex })
            stage.setParameter (index, 0.75f); // +12 dB
        stage.setAmount (FourBandEQ::bassIndex, 1.0f);
        stage.setAmount (FourBandEQ::trebleIndex, 1.0f);
    }
    const bool compensation = state.range (1) != 0;

    const auto input = BenchSupport::tone (0.5f);

    for (auto _ : state)
    {
        for (const float sample : input)
        {
            float frame[2] = { sample, -sample };
            if (compensation)
                stage.processCompensation (frame, 2);
            else
                stage.process (frame, 2);
            benchmark::DoNotOptimize (frame);
        }
    }
    BenchSupport::setFramesPerSecond (state, input.size());
}
BENCHMARK (fourBandEQFrames)->Args ({ 0, 0 })->Args ({ 1, 0 })->Args ({ 0, 1 })->ArgNames ({ "fullAmounts", "compensation" });
