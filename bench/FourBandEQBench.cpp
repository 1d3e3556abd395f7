#include "FourBandEQ.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

// Stereo frames per second of the equaliser at 44.1 kHz: default settings, and both amounts at
// full with every band's gain set (the work per frame is the same; the numbers show it).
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

    std::vector<float> input (4096);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = 0.5f * std::sin (static_cast<float> (i) * 0.0627f);

    for (auto _ : state)
    {
        for (const float sample : input)
        {
            float frame[2] = { sample, -sample };
            stage.process (frame, 2);
            benchmark::DoNotOptimize (frame);
        }
    }
    state.counters["frames/s"] = benchmark::Counter (static_cast<double> (state.iterations() * input.size()), benchmark::Counter::kIsRate);
}
BENCHMARK (fourBandEQFrames)->Arg (0)->Arg (1)->ArgName ("fullAmounts");

// The compensation path, which the add path's frames pass through.
static void fourBandEQCompensationFrames (benchmark::State& state)
{
    FourBandEQ stage;
    std::vector<float> input (4096);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = 0.5f * std::sin (static_cast<float> (i) * 0.0627f);

    for (auto _ : state)
    {
        for (const float sample : input)
        {
            float frame[2] = { sample, -sample };
            stage.processCompensation (frame, 2);
            benchmark::DoNotOptimize (frame);
        }
    }
    state.counters["frames/s"] = benchmark::Counter (static_cast<double> (state.iterations() * input.size()), benchmark::Counter::kIsRate);
}
BENCHMARK (fourBandEQCompensationFrames);
