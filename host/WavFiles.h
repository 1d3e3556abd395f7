#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

/** Reading and writing WAV files, 32-bit float on output so the plug-in's samples are kept exactly. */
namespace WavFiles
{
    /** The whole file; false, with error set, when it cannot be read. */
    bool read (const juce::File& file, juce::AudioBuffer<float>& audio, double& sampleRate, juce::String& error);

    bool write (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate, juce::String& error);
}
