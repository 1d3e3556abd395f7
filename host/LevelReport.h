#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** The figures a mastering engineer checks on a bounce: peaks and integrated loudness (EBU R128). */
struct LevelReport
{
    double samplePeakDb = -200.0;
    double truePeakDb = -200.0;
    /** Integrated loudness, LUFS; -200 for silence. */
    double loudnessLufs = -200.0;

    /** Measures one or two channels of audio at the rate. */
    static LevelReport measure (const juce::AudioBuffer<float>& audio, double sampleRate);

    /** "peak -1.2 dBFS, true peak -0.9 dBTP, loudness -14.1 LUFS". */
    juce::String toString() const;
};
