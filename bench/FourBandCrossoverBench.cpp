#include "FourBandCrossover.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

// Stereo frames per second of two four-band crossovers (one per channel) at 44.1 kHz, at the
// multiband compressor's default crossovers, the band sum taken as the stages take it.
static void fourBandCrossoverFrames (benchmark::State& state)
{
    FourBandCrossover crossovers[2];
    for (auto& crossover : crossovers)
        crossover.setFrequencies (180.0f, 1000.0f, 6000.0f);

    const auto input = BenchSupport::tone (0.8f);

    for (auto _ : state)
    {
        for (const float sample : input)
        {
            float frame[2] = { sample, -sample };
            for (int c = 0; c < 2; ++c)
                frame[c] = crossovers[c].bandSum (frame[c]);
            benchmark::DoNotOptimize (frame);
        }
    }
    BenchSupport::setFramesPerSecond (state, input.size());
}
BENCHMARK (fourBandCrossoverFrames);
