/*
 * Checks a shelf that splits the signal into a low and a high half, scales the high half by a gain
 * and adds the two again. Each channel has a section for the signal and a compensation section,
 * whose all-pass equals the shelf at gain 1. All of their biquads must follow the same frequency
 * and rate, so the redesign and reset tests visit every one through forEachBiquad. Response tests
 * compare the measured magnitude with the theory, while the others compare coefficients and
 * samples exactly.
 */
#include "CrossoverShelf.h"

#include "FilterMeasurement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{
    constexpr double untouched = 12345.0; // a coefficient no design produces

    CrossoverShelf shelfAt (float sampleRate, float frequency, float gain)
    {
        CrossoverShelf shelf;
        shelf.setFrequency (frequency);
        // The rate is set after the frequency and has to redesign for it; reset then clears the
        // state before the first sample.
        shelf.setSampleRate (sampleRate);
        shelf.reset();
        // A linear factor, not decibels: 2 is about +6 dB.
        shelf.gain = gain;
        return shelf;
    }

    /** Visits all sixteen biquads. */
    template <typename Visit>
    void forEachBiquad (CrossoverShelf& shelf, Visit visit)
    {
        // Two groups of two sections with four biquads each. They are passed by reference, so a
        // visitor may also plant values in them.
        for (auto* sections : { &shelf.sections, &shelf.compensationSections })
        {
            for (auto& section : *sections)
            {
                for (auto& biquad : section.lowBiquads)
                    visit (biquad);
                for (auto& biquad : section.highBiquads)
                    visit (biquad);
            }
        }
    }

    // At 48 kHz the two sines lie near 382 Hz and 9931 Hz, one on each side of the 6000 Hz
    // crossover, so both halves carry signal.
    float tone (int n) { return static_cast<float> (0.5 * std::sin (0.05 * n) + 0.3 * std::sin (1.3 * n)); }
}

TEST (CrossoverShelf, NewShelfIsDesignedAt4000HzFor44100Hz)
{
    CrossoverShelf shelf;
    EXPECT_EQ (shelf.frequency, 4000.0f);
    EXPECT_EQ (shelf.sampleRate, 44100.0f);
    for (auto* sections : { &shelf.sections, &shelf.compensationSections })
    {
        for (const auto& section : *sections)
        {
            EXPECT_EQ (section.type, LinkwitzRileySection::bothHalves);
            // A new shelf is ready to use: both halves of each section are designed without a call
            // to setFrequency or setSampleRate.
            for (const auto& biquad : section.lowBiquads)
                EXPECT_EQ (biquad.lowPassFrequency, 4000.0f);
            for (const auto& biquad : section.highBiquads)
                EXPECT_EQ (biquad.highPassFrequency, 4000.0f);
        }
    }
}

namespace
{
    struct ShelfCase
    {
        float sampleRate, frequency, gainDb;
    };

    std::ostream& operator<< (std::ostream& out, const ShelfCase& c)
    {
        return out << c.frequency << " Hz, " << (c.gainDb > 0 ? "+" : "") << c.gainDb << " dB at " << c.sampleRate << " Hz";
    }
}

class CrossoverShelfResponseTest : public testing::TestWithParam<ShelfCase> {};

// The LR4 halves are in phase, so the shelf's magnitude is low + gain x high.
TEST_P (CrossoverShelfResponseTest, HighPartIsScaledByTheGain)
{
    const auto c = GetParam();
    const double gain = std::pow (10.0, c.gainDb / 20.0);
    const auto frequencies = filter_measurement::logFrequencies (c.sampleRate);
    const auto decibels = filter_measurement::magnitudesDb (
        [&] {
            // Each call of the outer function makes a new shelf with cleared state. The inner one
            // owns it and is mutable because processing changes its state.
            return [shelf = shelfAt (c.sampleRate, c.frequency, static_cast<float> (gain))] (float x) mutable {
                // A count of 1 processes a single channel, in place.
                shelf.process (&x, 1);
                return x;
            };
        },
        c.sampleRate, frequencies, 0.3);

    for (size_t i = 0; i < frequencies.size(); ++i)
    {
        // The halves add up to magnitude 1, so the high one is 1 - low. At the crossover both are
        // 0.5, and a gain of +6 dB gives 0.5 + 1.995 x 0.5, about 1.498 or +3.5 dB. Far below the
        // crossover the result tends to 0 dB, far above it to the full gain.
        const double low = filter_measurement::lr4LowPassMagnitude (frequencies[i], c.frequency, c.sampleRate);
        EXPECT_NEAR (decibels[i], 20.0 * std::log10 (low + gain * (1.0 - low)), 0.01) << frequencies[i] << " Hz";
    }
}

INSTANTIATE_TEST_SUITE_P (RatesAndGains, CrossoverShelfResponseTest, testing::Values (
    ShelfCase { 44100.0f, 7000.0f, 6.0f },
    ShelfCase { 48000.0f, 2000.0f, -24.0f },
    ShelfCase { 96000.0f, 20000.0f, 12.0f },
    ShelfCase { 192000.0f, 4000.0f, 24.0f },
    ShelfCase { 8000.0f, 2000.0f, 6.0f }));

TEST (CrossoverShelf, AtGainOneTheShelfIsTheAllPassOfItsCompensationSections)
{
    auto shelf = shelfAt (48000.0f, 6000.0f, 1.0f);
    for (int n = 0; n < 500; ++n)
    {
        // The right channel is inverted and 11 samples ahead, so swapped or shared channel state
        // would show.
        float frame[2] = { tone (n), -tone (n + 11) };
        shelf.process (frame, 2);
        // The test advances the compensation section itself, once a frame with the shelf's input,
        // so that its state keeps pace with the shelf.
        EXPECT_EQ (frame[0], shelf.compensationSections[0].allPass (tone (n))) << "frame " << n;
        EXPECT_EQ (frame[1], shelf.compensationSections[1].allPass (-tone (n + 11))) << "frame " << n;
    }
}

TEST (CrossoverShelf, OnlyAMovedFrequencyRedesignsAndThenAllSixteenBiquads)
{
    auto shelf = shelfAt (44100.0f, 7000.0f, 2.0f);
    // Any biquad that is redesigned loses this value, and any that is missed keeps it.
    forEachBiquad (shelf, [] (ButterworthBiquad& biquad) { biquad.b0 = untouched; });
    shelf.setFrequency (7000.0f);
    forEachBiquad (shelf, [] (ButterworthBiquad& biquad) { EXPECT_EQ (biquad.b0, untouched); });

    shelf.setFrequency (7500.0f);
    const auto fresh = shelfAt (44100.0f, 7500.0f, 2.0f);
    forEachBiquad (shelf, [&] (ButterworthBiquad& biquad) {
        // A biquad in the high half has no low-pass frequency, so zero there tells the halves
        // apart. One of each kind is enough to compare with, since all biquads of a half share one
        // design.
        const auto& expected = biquad.lowPassFrequency != 0.0f ? fresh.sections[0].lowBiquads[0] : fresh.sections[0].highBiquads[0];
        EXPECT_EQ (biquad.b0, expected.b0);
    });
}

TEST (CrossoverShelf, NewRateRedesignsAllSixteenBiquadsAndAnUnchangedOneNothing)
{
    auto shelf = shelfAt (44100.0f, 7000.0f, 2.0f);
    shelf.setSampleRate (96000.0f);
    const auto fresh = shelfAt (96000.0f, 7000.0f, 2.0f);
    forEachBiquad (shelf, [&] (ButterworthBiquad& biquad) {
        const auto& expected = biquad.lowPassFrequency != 0.0f ? fresh.sections[0].lowBiquads[0] : fresh.sections[0].highBiquads[0];
        EXPECT_EQ (biquad.a1, expected.a1);
        EXPECT_EQ (biquad.b0, expected.b0);
        // Planted after the comparison, so the second call with the same rate can be seen to
        // change nothing.
        biquad.b0 = untouched;
    });
    shelf.setSampleRate (96000.0f);
    forEachBiquad (shelf, [] (ButterworthBiquad& biquad) { EXPECT_EQ (biquad.b0, untouched); });
}

TEST (CrossoverShelf, ResetClearsAllSixteenBiquads)
{
    auto shelf = shelfAt (44100.0f, 7000.0f, 2.0f);
    for (int n = 0; n < 100; ++n)
    {
        float frame[2] = { tone (n), tone (n) };
        shelf.process (frame, 2);
        // The compensation sections are run by hand, so that their biquads too have state to
        // clear.
        shelf.compensationSections[0].allPass (tone (n));
        shelf.compensationSections[1].allPass (tone (n));
    }
    shelf.reset();
    forEachBiquad (shelf, [] (ButterworthBiquad& biquad) {
        EXPECT_EQ (biquad.w1, 0.0);
        EXPECT_EQ (biquad.w2, 0.0);
    });
}
