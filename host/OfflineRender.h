#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Running a whole recording through a plug-in, as a host renders a mixdown. */
namespace OfflineRender
{
    /** The input processed in blocks of blockSize, with as many channels as the input. The plug-in's
        latency is compensated: it is fed that many extra frames of silence and the output starts
        that many frames in, so output frame i lines up with input frame i. */
    juce::AudioBuffer<float> render (juce::AudioPluginInstance& plugin, const juce::AudioBuffer<float>& input,
                                     double sampleRate, int blockSize);
}
