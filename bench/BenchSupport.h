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

    /** Runs the input through a stage once, as stereo frames of the sample and its negation. */
    template <typename Stage>
    void processStereo (Stage& stage, const std::vector<float>& input)
    {
        for (const float sample : input)
        {
            float frame[2] = { sample, -sample };
            stage.process (frame, 2);
            benchmark::DoNotOptimize (frame);
        }
    }

    /** Reports the frames run per second of CPU time. */
    inline void setFramesPerSecond (benchmark::State& state, std::size_t framesPerIteration)
    {
        state.counters["frames/s"] = benchmark::Counter (static_cast<double> (state.iterations() * framesPerIteration),
                                                         benchmark::Counter::kIsRate);
    }
}
