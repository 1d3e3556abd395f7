#include "FourBandCrossover.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

// Stereo frames per second of two four-band crossovers (one per channel) at 44.1 kHz, at the
// multiband compressor's default crossovers, the band sum taken as the stages take it.
static void fourBandCrossoverFrames (benchmark::State& state)
{
    FourBandCrossover crossovers[2];
    for (auto& crossover : crossovers)
        crossover.setFrequencies (180.0f, 1000.0f, 6000.0f);

    std::vector<float> input (4096);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = 0.8f * std::sin (static_cast<float> (i) * 0.0627f);

    for (auto _ : state)
    {
        for (const float sample : input)
        {
            float frame[2] = { sample, -sample };
            for (int c = 0; c < 2; ++c)
            {
                float b1, b2, b3, b4;
                crossovers[c].split (frame[c], b1, b2, b3, b4);
                frame[c] = b1 + b2 + b3 + b4;
            }
            benchmark::DoNotOptimize (frame);
        }
    }
    state.counters["frames/s"] = benchmark::Counter (static_cast<double> (state.iterations() * input.size()), benchmark::Counter::kIsRate);
}
BENCHMARK (fourBandCrossoverFrames);
