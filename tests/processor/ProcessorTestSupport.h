#pragma once

// Helpers for the processor tests: layouts, host parameter values, block-wise rendering and a
// frequency-response reading of an impulse response.

#include "ChainIndices.h"
#include "MasteringAudioProcessor.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <numbers>
#include <vector>

namespace processor_test
{
    using Layout = juce::AudioChannelSet;

    inline juce::AudioProcessor::BusesLayout busesLayout (const Layout& input, const Layout& output)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (input);
        layout.outputBuses.add (output);
        return layout;
    }

    inline Layout layoutOf (int numChannels)
    {
        return numChannels == 1 ? Layout::mono() : Layout::stereo();
    }

    /** Runs one block, as the audio thread does after a message-thread change. */
    inline void processOneBlock (MasteringAudioProcessor& processor)
    {
        juce::AudioBuffer<float> buffer (2, 64);
        buffer.clear();
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
    }

    /** Host parameter indices and normalised values the chain tests set. */
    constexpr int inputIndex = HostParameterIndex::input;
    constexpr int gainIndex = HostParameterIndex::gain;
    constexpr int bypassAllIndex = HostParameterIndex::bypassAll;
    constexpr int firstStageBypassIndex = HostParameterIndex::firstStageBypass;
    constexpr int firstAmountIndex = HostParameterIndex::firstAmount;
    constexpr int hpFilterStage = StageIndex::hpFilter;
    constexpr int limiterStage = StageIndex::limiter;
    constexpr int distortionStage = StageIndex::distortion;
    constexpr float on = 1.0f;

    static_assert (MasteringAudioProcessor::globalParameterSpecs[HostParameterIndex::input].name == "INPUT"
                   && MasteringAudioProcessor::globalParameterSpecs[HostParameterIndex::output].name == "OUTPUT"
                   && MasteringAudioProcessor::globalParameterSpecs[HostParameterIndex::gain].name == "GAIN"
                   && HostParameterIndex::firstStageBypass == HostParameterIndex::bypassAll + 1
                   && HostParameterIndex::firstAmount == HostParameterIndex::firstStageBypass + MasteringAudioProcessor::numStages
                   && HostParameterIndex::firstAmount == MasteringAudioProcessor::numGlobalParameters);

    /** INPUT and OUTPUT span -80 to 18 dB, GAIN -80 to 12 dB. */
    constexpr float inputDb (float decibels) { return (decibels + 80.0f) / 98.0f; }
    constexpr float gainDb (float decibels) { return (decibels + 80.0f) / 92.0f; }

    inline void setParameter (juce::AudioProcessor& processor, int index, float normalised)
    {
        processor.getParameters()[index]->setValue (normalised);
    }

    inline void bypassStage (juce::AudioProcessor& processor, int stageIndex)
    {
        setParameter (processor, firstStageBypassIndex + stageIndex, on);
    }

    /** Sets the layout and the rate as a host does before it starts playing. */
    inline void prepare (juce::AudioProcessor& processor, double sampleRate, int numChannels, int blockSize = 512)
    {
        processor.setBusesLayout (busesLayout (layoutOf (numChannels), layoutOf (numChannels)));
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
    }

    /** The input through processBlock (or the host-bypass processing) in consecutive blocks whose
        sizes repeat from the list, with the output's channel count. */
    inline juce::AudioBuffer<float> render (juce::AudioProcessor& processor, const juce::AudioBuffer<float>& input,
                                            const std::vector<int>& blockSizes, bool hostBypassed = false)
    {
        juce::AudioBuffer<float> output (input);
        juce::MidiBuffer midi;
        size_t next = 0;
        for (int position = 0; position < output.getNumSamples();)
        {
            const int frames = std::min (blockSizes[next++ % blockSizes.size()], output.getNumSamples() - position);
            juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), output.getNumChannels(), position, frames);
            if (hostBypassed)
                processor.processBlockBypassed (block, midi);
            else
                processor.processBlock (block, midi);
            position += frames;
        }
        return output;
    }

    inline juce::AudioBuffer<float> render (juce::AudioProcessor& processor, const juce::AudioBuffer<float>& input, int blockSize = 512)
    {
        return render (processor, input, std::vector<int> { blockSize });
    }

    inline juce::AudioBuffer<float> silence (int numChannels, int length)
    {
        juce::AudioBuffer<float> buffer (numChannels, length);
        buffer.clear();
        return buffer;
    }

    inline juce::AudioBuffer<float> impulse (int numChannels, int length, float amplitude)
    {
        auto buffer = silence (numChannels, length);
        for (int c = 0; c < numChannels; ++c)
            buffer.setSample (c, 0, amplitude);
        return buffer;
    }

    /** A mix-like test signal: a bass tone, a higher tone a little apart per channel, and noise. */
    inline juce::AudioBuffer<float> music (int numChannels, int length, double sampleRate, float level = 0.5f)
    {
        juce::AudioBuffer<float> buffer (numChannels, length);
        juce::Random random (17);
        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < length; ++i)
            {
                const double t = i / sampleRate;
                const double tones = 0.5 * std::sin (2.0 * std::numbers::pi * 82.0 * t)
                                   + 0.3 * std::sin (2.0 * std::numbers::pi * (2200.0 + 30.0 * c) * t);
                buffer.setSample (c, i, level * static_cast<float> (tones + 0.2 * (random.nextDouble() - 0.5)));
            }
        return buffer;
    }

    inline juce::AudioBuffer<float> sine (int numChannels, int length, double sampleRate, double frequency, float amplitude)
    {
        juce::AudioBuffer<float> buffer (numChannels, length);
        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < length; ++i)
                buffer.setSample (c, i, amplitude * static_cast<float> (std::sin (2.0 * std::numbers::pi * frequency * i / sampleRate)));
        return buffer;
    }

    /** Log-spaced frequencies from 20 Hz to 20 kHz, or to 0.45 x the rate when that is lower. */
    inline std::vector<double> audioFrequencies (double sampleRate, int count = 16)
    {
        const double highest = std::min (20000.0, 0.45 * sampleRate);
        std::vector<double> frequencies;
        for (int i = 0; i < count; ++i)
            frequencies.push_back (20.0 * std::pow (highest / 20.0, i / double (count - 1)));
        return frequencies;
    }

    /** The response at a frequency of the impulse response held in samples first to first + length
        of a channel, divided by the impulse's amplitude. */
    inline std::complex<double> response (const juce::AudioBuffer<float>& buffer, int channel, int first, double amplitude,
                                          double sampleRate, double frequency)
    {
        std::complex<double> sum;
        const auto rotation = std::polar (1.0, -2.0 * std::numbers::pi * frequency / sampleRate);
        std::complex<double> phasor = 1.0;
        for (int i = first; i < buffer.getNumSamples(); ++i)
        {
            sum += static_cast<double> (buffer.getSample (channel, i)) * phasor;
            phasor *= rotation;
        }
        return sum / amplitude;
    }

    inline double decibels (double magnitude)
    {
        return 20.0 * std::log10 (magnitude);
    }

    /** The largest magnitude in samples first to last - 1 of a channel. */
    inline float peakOf (const juce::AudioBuffer<float>& buffer, int channel, int first, int last)
    {
        return buffer.getMagnitude (channel, first, last - first);
    }

    /** True when both buffers hold the same channels and samples, bit for bit. */
    inline bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int channels)
    {
        if (a.getNumSamples() != b.getNumSamples())
            return false;
        for (int c = 0; c < channels; ++c)
            if (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (float) * static_cast<size_t> (a.getNumSamples())) != 0)
                return false;
        return true;
    }
}
