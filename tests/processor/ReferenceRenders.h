#pragma once

// The chain's reference renders: program material and settings that the whole chain is rendered
// with, and the frames of each render that are kept as the reference. The reference data
// (reference/chain-reference.bin) was rendered once by reference/ReferenceRenderTool.cpp from the
// chain as it stood before its block processing was written (commit 8ca55ad), so that a faster
// chain can show that it still sounds the same.

#include "MasteringAudioProcessor.h"
#include "DemoSignal.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string_view>
#include <vector>

namespace reference_renders
{
    enum class Material
    {
        demo,           // the host program's demo piece
        noise,          // independent uniform noise per channel
        sweep,          // a logarithmic sine sweep, the channels apart in level and phase
        demoThenSilence // the demo for a short while, then digital silence
    };

    /** Seconds of the demo before the silence of demoThenSilence. */
    inline constexpr double demoBeforeSilenceSeconds = 0.3;
    /** From this long after the silence reaches the output only the filters' anti-denormal residue
        is left (raised by the compressors' makeup as they release), which may change shape but
        must not grow. */
    inline constexpr double residueAfterSeconds = 0.1;

    struct HostValue
    {
        int index;
        float normalised;
    };

    struct Case
    {
        std::string_view name;
        Material material;
        double sampleRate;
        int numChannels;
        double seconds;
        std::vector<HostValue> hostValues;           // set after the amounts below
        float amounts;                               // every amount (host parameters 12 to 21); below 0: their defaults
        std::array<int, 8> stagePresets;             // per stage index
        std::array<bool, 4> bandEnabled { true, true, true, true };
        bool addSolo = false;
    };

    /** INPUT and OUTPUT span -80 to 18 dB, GAIN -80 to 12 dB. */
    constexpr float inputOrOutputDb (float decibels) { return (decibels + 80.0f) / 98.0f; }
    constexpr float gainDb (float decibels) { return (decibels + 80.0f) / 92.0f; }
    constexpr int inputIndex = 0;
    constexpr int gainIndex = 2;
    constexpr int firstStageBypassIndex = 4;
    constexpr std::array<int, 8> defaultPresets { 1, 0, 0, 0, 0, 0, 0, 0 };
    /** The strongest preset of every stage. */
    constexpr std::array<int, 8> heavyPresets { 2, 2, 4, 1, 2, 1, 5, 2 };
    /** Presets that none of the other cases use, Autorelease among them. */
    constexpr std::array<int, 8> otherPresets { 0, 1, 5, 3, 1, 2, 4, 4 };

    inline const std::vector<Case>& cases()
    {
        static const std::vector<Case> table {
            { "demo, 44.1 kHz stereo, host defaults", Material::demo, 44100.0, 2, 1.0, {}, -1.0f, defaultPresets },
            { "demo, 44.1 kHz stereo, half amounts", Material::demo, 44100.0, 2, 1.0, { { gainIndex, gainDb (0.0f) } }, 0.5f, defaultPresets },
            { "demo, 44.1 kHz mono, half amounts", Material::demo, 44100.0, 1, 1.0, { { gainIndex, gainDb (0.0f) } }, 0.5f, defaultPresets },
            { "noise, 48 kHz stereo, half amounts", Material::noise, 48000.0, 2, 0.75, { { gainIndex, gainDb (0.0f) } }, 0.5f, defaultPresets },
            { "sweep, 96 kHz stereo, half amounts", Material::sweep, 96000.0, 2, 1.0, { { gainIndex, gainDb (0.0f) } }, 0.5f, defaultPresets },
            { "demo, 192 kHz stereo, half amounts", Material::demo, 192000.0, 2, 0.5, { { gainIndex, gainDb (0.0f) } }, 0.5f, defaultPresets },
            { "sweep, 192 kHz mono, half amounts", Material::sweep, 192000.0, 1, 0.5, { { gainIndex, gainDb (0.0f) } }, 0.5f, defaultPresets },
            { "demo, 44.1 kHz stereo, strongest presets", Material::demo, 44100.0, 2, 1.0,
              { { gainIndex, gainDb (0.0f) }, { inputIndex, inputOrOutputDb (6.0f) } }, 0.8f, heavyPresets },
            { "noise, 44.1 kHz stereo, other presets, band 2 off", Material::noise, 44100.0, 2, 0.75,
              { { gainIndex, gainDb (-6.0f) }, { 18, 0.2f }, { 19, 0.3f }, { 13, 0.9f }, { 20, 1.0f } }, 0.7f, otherPresets,
              { true, false, true, true } },
            { "demo, 48 kHz stereo, add path solo", Material::demo, 48000.0, 2, 0.75, { { gainIndex, gainDb (0.0f) } }, 0.5f,
              defaultPresets, { true, true, true, true }, true },
            { "sweep, 44.1 kHz stereo, multiband and equaliser bypassed", Material::sweep, 44100.0, 2, 0.75,
              { { gainIndex, gainDb (0.0f) }, { firstStageBypassIndex + 2, 1.0f }, { firstStageBypassIndex + 4, 1.0f } }, 1.0f,
              defaultPresets },
            { "demo then silence, 44.1 kHz stereo, strongest presets", Material::demoThenSilence, 44100.0, 2, 1.5,
              { { gainIndex, gainDb (0.0f) } }, 1.0f, heavyPresets },
        };
        return table;
    }

    inline int lengthOf (const Case& c)
    {
        return static_cast<int> (c.sampleRate * c.seconds);
    }

    inline juce::AudioBuffer<float> input (const Case& c)
    {
        const int length = lengthOf (c);
        juce::AudioBuffer<float> buffer (c.numChannels, length);
        buffer.clear();
        switch (c.material)
        {
            case Material::demo:
            case Material::demoThenSilence:
            {
                const auto demo = DemoSignal::make (c.sampleRate, c.seconds);
                const int audible = c.material == Material::demo ? length : static_cast<int> (c.sampleRate * demoBeforeSilenceSeconds);
                for (int ch = 0; ch < c.numChannels; ++ch)
                    buffer.copyFrom (ch, 0, demo, ch, 0, audible);
                break;
            }
            case Material::noise:
            {
                juce::Random random (2024);
                for (int ch = 0; ch < c.numChannels; ++ch)
                    for (int i = 0; i < length; ++i)
                        buffer.setSample (ch, i, 0.35f * (2.0f * random.nextFloat() - 1.0f));
                break;
            }
            case Material::sweep:
            {
                const double lowest = 30.0;
                const double highest = std::min (18000.0, 0.45 * c.sampleRate);
                const double rise = std::log (highest / lowest);
                for (int ch = 0; ch < c.numChannels; ++ch)
                    for (int i = 0; i < length; ++i)
                    {
                        const double t = i / c.sampleRate;
                        const double phase = 2.0 * std::numbers::pi * lowest * c.seconds / rise * (std::exp (rise * t / c.seconds) - 1.0);
                        const double level = ch == 0 ? 0.6 : 0.45;
                        buffer.setSample (ch, i, static_cast<float> (level * std::sin (phase + 0.3 + 0.9 * ch)));
                    }
                break;
            }
        }
        return buffer;
    }

    /** Layout, rate, host parameters, stage presets and switches of a case. */
    inline void configure (MasteringAudioProcessor& processor, const Case& c)
    {
        const auto layout = c.numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        juce::AudioProcessor::BusesLayout buses;
        buses.inputBuses.add (layout);
        buses.outputBuses.add (layout);
        processor.setBusesLayout (buses);
        processor.setRateAndBufferSizeDetails (c.sampleRate, 512);
        processor.prepareToPlay (c.sampleRate, 512);

        const auto& parameters = processor.getParameters();
        if (c.amounts >= 0.0f)
            for (int i = MasteringAudioProcessor::numGlobalParameters; i < MasteringAudioProcessor::numHostParameters; ++i)
                parameters[i]->setValue (c.amounts);
        for (const auto& value : c.hostValues)
            parameters[value.index]->setValue (value.normalised);
        for (int s = 0; s < MasteringAudioProcessor::numStages; ++s)
            processor.loadStagePreset (s, c.stagePresets[static_cast<size_t> (s)]);
        for (int b = 0; b < 4; ++b)
            processor.setBandEnabled (b, c.bandEnabled[static_cast<size_t> (b)]);
        processor.setAddSolo (c.addSolo);
    }

    /** The case through a new processor, in consecutive blocks whose sizes repeat from the list. */
    inline juce::AudioBuffer<float> render (const Case& c, const std::vector<int>& blockSizes)
    {
        MasteringAudioProcessor processor;
        configure (processor, c);
        auto buffer = input (c);
        juce::MidiBuffer midi;
        size_t next = 0;
        for (int position = 0; position < buffer.getNumSamples();)
        {
            const int frames = std::min (blockSizes[next++ % blockSizes.size()], buffer.getNumSamples() - position);
            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), position, frames);
            processor.processBlock (block, midi);
            position += frames;
        }
        return buffer;
    }

    /** The latency of the chain at a rate: its output before this frame is the pre-roll. */
    inline int latencyOf (const Case& c)
    {
        MasteringAudioProcessor processor;
        configure (processor, c);
        return processor.getLatencySamples();
    }

    /** Where the program material ends at the output: where the silence of demoThenSilence
        arrives there, the length for every other material. */
    inline int programEnd (const Case& c)
    {
        if (c.material != Material::demoThenSilence)
            return lengthOf (c);
        return static_cast<int> (c.sampleRate * demoBeforeSilenceSeconds) + latencyOf (c);
    }

    /** Where the residue of demoThenSilence begins; the length for every other material. */
    inline int residueFrom (const Case& c)
    {
        if (c.material != Material::demoThenSilence)
            return lengthOf (c);
        return programEnd (c) + static_cast<int> (c.sampleRate * residueAfterSeconds);
    }

    /** The frames kept of a render: 1536 spread evenly over the program material after the
        pre-roll, then its last 512 frames, every one. */
    inline std::vector<int> keptFrames (const Case& c)
    {
        const int first = latencyOf (c);
        const int end = programEnd (c);
        constexpr int spread = 1536;
        constexpr int contiguous = 512;
        std::vector<int> frames;
        const int spreadEnd = end - contiguous;
        for (int k = 0; k < spread; ++k)
            frames.push_back (first + static_cast<int> (static_cast<long long> (spreadEnd - first) * k / spread));
        for (int i = spreadEnd; i < end; ++i)
            frames.push_back (i);
        return frames;
    }

    /** Per channel, the largest magnitude of the residue (0 without one). */
    inline std::vector<float> residuePeaks (const Case& c, const juce::AudioBuffer<float>& output)
    {
        std::vector<float> peaks;
        const int from = residueFrom (c);
        for (int ch = 0; ch < c.numChannels; ++ch)
            peaks.push_back (from < output.getNumSamples() ? output.getMagnitude (ch, from, output.getNumSamples() - from) : 0.0f);
        return peaks;
    }

    /** What the reference holds of one render: the residue peaks, then the kept frames, channel
        after channel within each frame. */
    inline std::vector<float> referenceValues (const Case& c, const juce::AudioBuffer<float>& output)
    {
        auto values = residuePeaks (c, output);
        for (const int frame : keptFrames (c))
            for (int ch = 0; ch < c.numChannels; ++ch)
                values.push_back (output.getSample (ch, frame));
        return values;
    }

    /** The reference file: per case, its value count as a little-endian int32, then its values as
        little-endian float32. */
    inline juce::MemoryBlock write (const std::vector<std::vector<float>>& perCase)
    {
        juce::MemoryBlock block;
        juce::MemoryOutputStream stream (block, false);
        for (const auto& values : perCase)
        {
            stream.writeInt (static_cast<int> (values.size()));
            for (const float value : values)
                stream.writeFloat (value);
        }
        stream.flush();
        return block;
    }

    inline std::vector<std::vector<float>> read (const juce::MemoryBlock& block)
    {
        juce::MemoryInputStream stream (block, false);
        std::vector<std::vector<float>> perCase;
        while (! stream.isExhausted())
        {
            const int count = stream.readInt();
            std::vector<float> values;
            for (int i = 0; i < count && ! stream.isExhausted(); ++i)
                values.push_back (stream.readFloat());
            perCase.push_back (std::move (values));
        }
        return perCase;
    }
}
