#pragma once

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <vector>

/** Small helpers shared by the stage benchmarks. */
namespace BenchSupport
{
    /** 4096 samples of a tone of the given peak, long enough to hide the loop around it. */
    inline std::vector<float> tone (float peak)
    {
        std::vector<float> samples (4096);
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = peak * std::sin (static_cast<float> (i) * 0.0627f);
        return samples;
    }

    /** Reports the frames run per second of CPU time. */
    inline void setFramesPerSecond (benchmark::State& state, std::size_t framesPerIteration)
    {
        state.counters["frames/s"] = benchmark::Counter (static_cast<double> (state.iterations() * framesPerIteration),
                                                         benchmark::Counter::kIsRate);
    }
}
