/*
 * Interleaves the buffer, feeds it to libebur128 in a single call and reads the peaks and the
 * loudness back from its state. A figure that cannot be measured reads as -200, so an empty buffer
 * or a failed init still yields a complete report.
 */
#include "LevelReport.h"

#include <ebur128.h>

#include <cmath>
#include <vector>

namespace
{
    double toDecibels (double gain)
    {
        // Zero has no logarithm and takes the floor instead; a gain of 0.5 gives about -6.0 dB.
        return gain > 0.0 ? 20.0 * std::log10 (gain) : -200.0;
    }
}

LevelReport LevelReport::measure (const juce::AudioBuffer<float>& audio, double sampleRate)
{
    LevelReport report;
    const auto numChannels = static_cast<unsigned int> (audio.getNumChannels());
    const int numFrames = audio.getNumSamples();
    if (numChannels == 0 || numFrames == 0)
        return report;

    ebur128_state* state = ebur128_init (numChannels, static_cast<unsigned long> (sampleRate),
                                         EBUR128_MODE_I | EBUR128_MODE_SAMPLE_PEAK | EBUR128_MODE_TRUE_PEAK);
    if (state == nullptr)
        return report;

    std::vector<float> interleaved (static_cast<size_t> (numFrames) * numChannels);
    // Frame by frame, as the library reads it: in stereo, channel 1 of frame 2 lands at 2 * 2 + 1
    // = 5.
    for (int i = 0; i < numFrames; ++i)
        for (unsigned int c = 0; c < numChannels; ++c)
            interleaved[static_cast<size_t> (i) * numChannels + c] = audio.getSample (static_cast<int> (c), i);
    ebur128_add_frames_float (state, interleaved.data(), static_cast<size_t> (numFrames));

    double samplePeak = 0.0;
    double truePeak = 0.0;
    for (unsigned int c = 0; c < numChannels; ++c)
    {
        double channelPeak = 0.0;
        if (ebur128_sample_peak (state, c, &channelPeak) == EBUR128_SUCCESS)
            samplePeak = std::max (samplePeak, channelPeak);
        if (ebur128_true_peak (state, c, &channelPeak) == EBUR128_SUCCESS)
            truePeak = std::max (truePeak, channelPeak);
    }
    report.samplePeakDb = toDecibels (samplePeak);
    report.truePeakDb = toDecibels (truePeak);

    double loudness = 0.0;
    // Silence comes back as minus infinity, which the isfinite test keeps out of the report.
    if (ebur128_loudness_global (state, &loudness) == EBUR128_SUCCESS && std::isfinite (loudness))
        report.loudnessLufs = loudness;

    ebur128_destroy (&state);
    return report;
}

juce::String LevelReport::toString() const
{
    return "peak " + juce::String (samplePeakDb, 1) + " dBFS, true peak " + juce::String (truePeakDb, 1)
         + " dBTP, loudness " + juce::String (loudnessLufs, 1) + " LUFS";
}
