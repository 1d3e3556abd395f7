/*
 * Synthesises the piece frame by frame: the voices are functions of the absolute time t, and make
 * mixes them into two channels under a fade at both ends. Only the noise carries state from one
 * frame to the next, and its generator starts from a fixed seed, so equal arguments give equal
 * samples.
 */
#include "DemoSignal.h"

#include <cmath>

namespace
{
    constexpr double twoPi = juce::MathConstants<double>::twoPi;
    constexpr double beatSeconds = 0.5; // 120 beats per minute

    double midiToHz (int note)
    {
        return 440.0 * std::pow (2.0, (note - 69) / 12.0);
    }

    /** Root notes of a four-bar progression (Am, F, C, G), one bar each. */
    constexpr int chordRoots[] = { 57, 53, 48, 55 };
    // Semitones from root to third, index for index with chordRoots: 3 is minor, 4 major.
    constexpr int chordThirds[] = { 3, 4, 4, 4 };

    struct Voices
    {
        juce::Random noise { 20240601 };
        double noiseState = 0.0;
    };

    double kick (double t)
    {
        const double inBeat = std::fmod (t, beatSeconds);
        // The integral of a pitch that falls from 140 Hz to 50 Hz; multiplying a moving frequency
        // by time would give a different sweep.
        const double phase = twoPi * (50.0 * inBeat + 90.0 * (1.0 - std::exp (-inBeat * 30.0)) / 30.0);
        return std::sin (phase) * std::exp (-inBeat * 9.0);
    }

    double snare (double t, double whiteNoise)
    {
        // inBar spans two beats, which puts the hit on beats 2 and 4.
        const double inBar = std::fmod (t, 2.0 * beatSeconds);
        if (inBar < beatSeconds)
            return 0.0;
        const double since = inBar - beatSeconds;
        return (0.6 * whiteNoise + 0.4 * std::sin (twoPi * 190.0 * since)) * std::exp (-since * 22.0);
    }

    double hiHat (double t, double highNoise)
    {
        const double since = std::fmod (t, beatSeconds / 2.0);
        return highNoise * std::exp (-since * 60.0);
    }

    double bass (double t, int root)
    {
        const double since = std::fmod (t, beatSeconds);
        // Two octaves down: root 57 becomes note 33, 55 Hz. The tone follows t, not since, so a
        // new beat within a bar restarts the envelope but not the phase.
        const double f = midiToHz (root - 24);
        const double tone = std::sin (twoPi * f * t) + 0.3 * std::sin (2.0 * twoPi * f * t) + 0.1 * std::sin (3.0 * twoPi * f * t);
        return tone * (0.4 + 0.6 * std::exp (-since * 4.0));
    }

    double pad (double t, int root, int third, double detune)
    {
        double sum = 0.0;
        for (int interval : { 0, third, 7, 12 })
        {
            const double f = midiToHz (root + interval) * detune;
            sum += std::sin (twoPi * f * t) + 0.25 * std::sin (2.0 * twoPi * f * t) + 0.1 * std::sin (3.0 * twoPi * f * t);
        }
        return sum * 0.25;
    }
}

namespace DemoSignal
{
    juce::AudioBuffer<float> make (double sampleRate, double seconds)
    {
        const int numFrames = static_cast<int> (sampleRate * seconds);
        juce::AudioBuffer<float> audio (2, numFrames);
        Voices voices;
        const double fadeSeconds = 0.05;

        for (int i = 0; i < numFrames; ++i)
        {
            const double t = i / sampleRate;
            // A bar lasts 2 s and the four repeat: t = 7 gives bar 3, t = 9 gives bar 0.
            const int bar = static_cast<int> (t / (4.0 * beatSeconds)) % 4;
            const int root = chordRoots[bar];

            const double white = voices.noise.nextDouble() * 2.0 - 1.0;
            voices.noiseState = 0.5 * voices.noiseState + 0.5 * white;
            const double highNoise = white - voices.noiseState; // a first-order high-pass of the noise

            const double centre = 0.5 * kick (t) + 0.25 * snare (t, white) + 0.22 * bass (t, root);
            const double hat = 0.06 * hiHat (t, highNoise);
            // Opposite detuning sets the two channels' pads apart.
            const double left = centre + 0.1 * pad (t, root, chordThirds[bar], 0.998) + 0.7 * hat;
            const double right = centre + 0.1 * pad (t, root, chordThirds[bar], 1.002) + 1.0 * hat;

            // Rises over the first 50 ms and falls over the last: t = 0.025 gives 0.5.
            const double edge = std::min ({ 1.0, t / fadeSeconds, (seconds - t) / fadeSeconds });
            audio.setSample (0, i, static_cast<float> (0.5 * left * edge));
            audio.setSample (1, i, static_cast<float> (0.5 * right * edge));
        }
        return audio;
    }
}
