/*
 * Times QMMeasuring and direct calls to libebur128 on the same stereo tone, at the same rates and
 * block sizes, so that their frames/s can be set side by side. Both benchmarks set up their meter
 * and tone before the timed loop, then walk the tone in whole blocks, one pass per iteration.
 * Neither meter is set up again between passes.
 */
#include "QMMeasuring.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
    /** Two channels of tone, long enough that blocks do not sit in one cache line. */
    struct StereoTone
    {
        explicit StereoTone (double sampleRate)
        {
            for (size_t i = 0; i < left.size(); ++i)
            {
                // 1 kHz at any rate: at 48000 a cycle takes 48 samples, at 192000 it takes 192.
                // Sine and cosine give the channels equal level a quarter cycle apart.
                const double phase = 2.0 * 3.14159265358979323846 * 1000.0 * static_cast<double> (i) / sampleRate;
                left[i] = static_cast<float> (0.25 * std::sin (phase));
                right[i] = static_cast<float> (0.25 * std::cos (phase));
            }
        }

        std::vector<float> left = std::vector<float> (16384);
        std::vector<float> right = std::vector<float> (16384);
    };

    void setFramesPerSecond (benchmark::State& state, int64_t framesPerIteration)
    {
        state.counters["frames/s"] = benchmark::Counter (static_cast<double> (state.iterations() * framesPerIteration),
                                                         benchmark::Counter::kIsRate);
    }
}

// Frames per second of the output measuring on a stereo tone, by sample rate and block size.
static void measuringFrames (benchmark::State& state)
{
    const double sampleRate = static_cast<double> (state.range (0));
    const int blockSize = static_cast<int> (state.range (1));
    QMMeasuring measuring;
    measuring.init (sampleRate, 0.2);
    StereoTone tone (sampleRate);

    // Whole blocks only: 16384 / 512 gives 32 blocks and 16384 / 32 gives 512, so with these sizes
    // a pass covers the full tone. A size that did not divide 16384 would leave the tail unplayed.
    const int blocksPerPass = static_cast<int> (tone.left.size()) / blockSize;
    for (auto _ : state)
    {
        for (int block = 0; block < blocksPerPass; ++block)
        {
            float* channels[2] = { tone.left.data() + block * blockSize, tone.right.data() + block * blockSize };
            measuring.process (channels, 2, blockSize);
        }
        // Makes the compiler assume memory is read here, so writes to memory in the pass cannot be
        // dropped as unused.
        benchmark::ClobberMemory();
    }
    setFramesPerSecond (state, static_cast<int64_t> (blocksPerPass) * blockSize);
}
BENCHMARK (measuringFrames)->ArgsProduct ({ { 48000, 192000 }, { 32, 512 } })->ArgNames ({ "rate", "block" });

// For comparison: the loudness library asked for both loudness values after every block.
static void loudnessQueriedEveryBlock (benchmark::State& state)
{
    const auto sampleRate = static_cast<unsigned long> (state.range (0));
    const int blockSize = static_cast<int> (state.range (1));
    // EBUR128_MODE_S includes the momentary mode, so both queries below are available.
    ebur128_state* loudness = ebur128_init (2, sampleRate, EBUR128_MODE_S);
    StereoTone tone (static_cast<double> (sampleRate));
    std::vector<float> interleaved (static_cast<size_t> (2 * blockSize));

    const int blocksPerPass = static_cast<int> (tone.left.size()) / blockSize;
    double shortTerm = 0.0, momentary = 0.0;
    for (auto _ : state)
    {
        for (int block = 0; block < blocksPerPass; ++block)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                // The library takes frames as left, right, left, right, so this copying is part of
                // the measured cost.
                interleaved[static_cast<size_t> (2 * i)] = tone.left[static_cast<size_t> (block * blockSize + i)];
                interleaved[static_cast<size_t> (2 * i + 1)] = tone.right[static_cast<size_t> (block * blockSize + i)];
            }
            ebur128_add_frames_float (loudness, interleaved.data(), static_cast<size_t> (blockSize));
            ebur128_loudness_shortterm (loudness, &shortTerm);
            ebur128_loudness_momentary (loudness, &momentary);
        }
        benchmark::DoNotOptimize (shortTerm);
        benchmark::DoNotOptimize (momentary);
    }
    setFramesPerSecond (state, static_cast<int64_t> (blocksPerPass) * blockSize);
    ebur128_destroy (&loudness);
}
BENCHMARK (loudnessQueriedEveryBlock)->ArgsProduct ({ { 48000, 192000 }, { 32, 512 } })->ArgNames ({ "rate", "block" });
