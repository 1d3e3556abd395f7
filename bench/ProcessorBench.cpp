#include "MasteringAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

// The whole chain as a host runs it, on a mix-like signal (two tones and noise, peaks near
// -6 dBFS), with the default stage presets and either the host parameters' defaults or every
// amount at half and GAIN at 0 dB, so that every stage and the add path do real work. The counter
// is seconds of audio per CPU second.
static void processorChain (benchmark::State& state)
{
    const double sampleRate = static_cast<double> (state.range (0));
    const int blockSize = static_cast<int> (state.range (1));
    const int numChannels = static_cast<int> (state.range (2));
    const bool halfAmounts = state.range (3) != 0;

    MasteringAudioProcessor processor;
    if (halfAmounts)
    {
        const auto& parameters = processor.getParameters();
        const auto& specs = processor.getHostParameterSpecs();
        parameters[2]->setValue (specs[2].toNormalised (0.0f));
        for (int i = MasteringAudioProcessor::numGlobalParameters; i < MasteringAudioProcessor::numHostParameters; ++i)
            parameters[i]->setValue (0.5f);
    }
    const auto layout = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout buses;
    buses.inputBuses.add (layout);
    buses.outputBuses.add (layout);
    processor.setBusesLayout (buses);
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    // One second of input, played in a loop.
    const int length = static_cast<int> (sampleRate);
    juce::AudioBuffer<float> input (2, length);
    std::minstd_rand random (7);
    std::uniform_real_distribution<float> noise (-0.05f, 0.05f);
    for (int i = 0; i < length; ++i)
    {
        const double t = i / sampleRate;
        const auto tone = static_cast<float> (0.25 * std::sin (2.0 * juce::MathConstants<double>::pi * 110.0 * t)
                                              + 0.15 * std::sin (2.0 * juce::MathConstants<double>::pi * 2500.0 * t));
        input.setSample (0, i, tone + noise (random));
        input.setSample (1, i, 0.8f * tone + noise (random));
    }

    juce::AudioBuffer<float> block (numChannels, blockSize);
    juce::MidiBuffer midi;
    int position = 0;
    for (auto _ : state)
    {
        if (position + blockSize > length)
            position = 0;
        for (int c = 0; c < numChannels; ++c)
            block.copyFrom (c, 0, input, c, position, blockSize);
        processor.processBlock (block, midi);
        benchmark::DoNotOptimize (block.getReadPointer (0));
        position += blockSize;
    }

    const double framesProcessed = static_cast<double> (state.iterations()) * blockSize;
    state.counters["audio_s_per_cpu_s"] = benchmark::Counter (framesProcessed / sampleRate, benchmark::Counter::kIsRate);
}
// Stereo at 44.1 kHz in blocks of 64 and 512 frames, with the defaults and with half amounts; then
// half amounts in mono and at 96 kHz.
BENCHMARK (processorChain)
    ->ArgNames ({ "rate", "block", "channels", "half" })
    ->Args ({ 44100, 64, 2, 0 })
    ->Args ({ 44100, 512, 2, 0 })
    ->Args ({ 44100, 64, 2, 1 })
    ->Args ({ 44100, 512, 2, 1 })
    ->Args ({ 44100, 512, 1, 1 })
    ->Args ({ 96000, 512, 2, 1 })
    ->Unit (benchmark::kMicrosecond);

// The processor and its parameters expect JUCE's message manager, as in a host.
int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
