#include "MSStereo.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

// Stereo frames per second of the mid/side stage at 44.1 kHz: default settings (STEREO 0), and
// STEREO at full with every gain set.
static void msStereoFrames (benchmark::State& state)
{
    MSStereo stage;
    if (state.range (0) != 0)
    {
        for (const int index : { MSStereo::sidesGainIndex, MSStereo::highGainIndex, MSStereo::lowGainIndex })
            stage.setParameter (index, 0.75f);
        stage.setAmount (0, 1.0f);
    }

    std::vector<float> input (4096);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = 0.5f * std::sin (static_cast<float> (i) * 0.0627f);

    for (auto _ : state)
    {
        for (size_t i = 0; i < input.size(); ++i)
        {
            float frame[2] = { input[i], input[(i + 100) % input.size()] };
            stage.process (frame, 2);
            benchmark::DoNotOptimize (frame);
        }
    }
    state.counters["frames/s"] = benchmark::Counter (static_cast<double> (state.iterations() * input.size()), benchmark::Counter::kIsRate);
}
BENCHMARK (msStereoFrames)->Arg (0)->Arg (1)->ArgName ("fullAmount");

// The compensation path: one crossover all-pass per channel.
static void msStereoCompensationFrames (benchmark::State& state)
{
    MSStereo stage;
    std::vector<float> input (4096);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = 0.5f * std::sin (static_cast<float> (i) * 0.0627f);

    for (auto _ : state)
    {
        for (size_t i = 0; i < input.size(); ++i)
        {
            float frame[2] = { input[i], input[(i + 100) % input.size()] };
            stage.processCompensation (frame, 2);
            benchmark::DoNotOptimize (frame);
        }
    }
    state.counters["frames/s"] = benchmark::Counter (static_cast<double> (state.iterations() * input.size()), benchmark::Counter::kIsRate);
}
BENCHMARK (msStereoCompensationFrames);
