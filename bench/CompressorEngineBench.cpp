/*
 * Times the engine's frame call directly, one pass over the tone per iteration, with autorelease
 * off and then on. The engine is created and set up before the timed loop and freed after it, so
 * neither counts towards the rate.
 */
#include "CompressorEngine.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

// Frames per second of the compressor core at 44.1 kHz, compressing a loud tone.
static void compressorEngineFrames (benchmark::State& state)
{
    CompressorEngine* engine = compressorEngineCreate();
    compressorEngineInit (engine, 44100, 0.01f, 0.005f, 4.0f, -20.0f, 6.0f, 0.01f, 0.15f, 3.0f);
    const bool autorelease = state.range (0) != 0;

    const auto input = BenchSupport::tone (0.8f);

    float meter = 0.0f;
    for (auto _ : state)
    {
        for (const float sample : input)
        {
            // Fresh copies for each frame, so whatever the call does to them, every iteration
            // reads the same input.
            float left = sample, right = -sample;
            compressorEngineProcessFrame (engine, left, right, autorelease, meter);
            benchmark::DoNotOptimize (left);
            benchmark::DoNotOptimize (right);
        }
    }
    state.SetItemsProcessed (state.iterations() * static_cast<int64_t> (input.size()));
    BenchSupport::setFramesPerSecond (state, input.size());
    compressorEngineFree (engine);
}
BENCHMARK (compressorEngineFrames)->Arg (0)->Arg (1)->ArgName ("autorelease");
