#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** A short stereo piece to master when no recording is given: kick, snare, hi-hat, bass and a
    chord pad at 120 beats per minute, mixed with headroom like an unmastered mix. Always the same. */
namespace DemoSignal
{
    juce::AudioBuffer<float> make (double sampleRate, double seconds);
}
