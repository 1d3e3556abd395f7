/*
 * Runs the high-pass stage next to a model built from a GainSmoother and one LinkwitzRileySection
 * per channel, and compares the outputs bit for bit. The model glides one step per frame, so a
 * test has to give both sides the same target before the same frame. What is tested is therefore
 * when the stage glides, redesigns, resets or refuses a frame; the last test checks bounds on
 * noise instead. Two tests compare a disturbed stage with an undisturbed twin.
 */
#include "HPFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace
{
    float cutoffOf (float normalised) { return HPFilter::parameterSpecs[0].toReal (normalised); }
    // A cutoff sent through the normalised range and back may not return the same float. The model
    // is therefore given cutoffOf (normalisedOf (70.0f)) and not 70, or the exact comparisons
    // could fail.
    float normalisedOf (float cutoffHz) { return HPFilter::parameterSpecs[0].toNormalised (cutoffHz); }

    // At 44100 Hz this is a 40 Hz sine, inside the 10 to 80 Hz cutoff range, so a wrong cutoff
    // shows in the output. The 0.1 offset adds a constant level for the high-pass to remove.
    float tone (int n, float sampleRate = 44100.0f)
    {
        return static_cast<float> (0.5 * std::sin (2.0 * std::numbers::pi * 40.0 * n / sampleRate) + 0.1);
    }

    /** What the stage is expected to do, frame by frame: an LR4 high-pass per channel, redesigned on
        every frame at the next value of a 256-frame glide of the cutoff. */
    struct ExpectedHighPass
    {
        explicit ExpectedHighPass (float cutoffHz, float sampleRate = 44100.0f)
        {
            // setValue and not setTarget, so the model begins at this cutoff with no glide.
            glide.setValue (cutoffHz);
            for (auto& section : sections)
                section.setSampleRate (sampleRate);
        }

        void process (float* frame, int numChannels, bool bypassed = false)
        {
            // Taken once per frame, not per channel, and before bypass is looked at, so the glide
            // also runs on while bypassed.
            const float cutoff = glide.getNextValue();
            // Both sections are designed even for a mono or bypassed frame, so a channel that
            // joins later already has the current coefficients.
            for (auto& section : sections)
                section.designHighPass (cutoff);
            // A bypassed frame never enters the filters, so their state stays as it was before the
            // bypass.
            for (int c = 0; c < numChannels && ! bypassed; ++c)
                frame[c] = sections[static_cast<size_t> (c)].highPass (frame[c]);
        }

        GainSmoother glide;
        LinkwitzRileySection sections[2];
    };

    // Both objects carry their state from call to call, so a test can change a setting between two
    // calls. Passing the running frame number as firstFrame keeps the tone continuous across them.
    void expectSameFrames (HPFilter& stage, ExpectedHighPass& expected, int firstFrame, int numFrames)
    {
        for (int n = firstFrame; n < firstFrame + numFrames; ++n)
        {
            // The right channel is inverted and seven frames ahead, so swapped channels or shared
            // filter state would show. The tone assumes 44100 Hz; with a stage at 96000 Hz it
            // lands near 87 Hz, which is harmless since both sides get the same samples.
            float actual[2] = { tone (n), -tone (n + 7) };
            float wanted[2] = { actual[0], actual[1] };
            // A failed ASSERT leaves only this helper; the calling test carries on with its next
            // step.
            ASSERT_TRUE (stage.process (actual, 2));
            expected.process (wanted, 2, stage.isBypassed());
            ASSERT_EQ (actual[0], wanted[0]) << "frame " << n;
            ASSERT_EQ (actual[1], wanted[1]) << "frame " << n;
        }
    }
}

TEST (HPFilter, NewStageStartsAtTheDefaultCutoffWithNoGlide)
{
    HPFilter stage;
    // The default of 30 Hz in the 10 to 80 Hz range is 20 / 70, about 0.286.
    EXPECT_EQ (stage.getParameter (0), (30.0f - 10.0f) / (80.0f - 10.0f));
    EXPECT_EQ (stage.getLatencySamples(), 0);
    EXPECT_EQ (stage.getNumAmounts(), 0);
    int numBytes = 0;
    EXPECT_EQ (stage.getData (numBytes)[0], stage.getParameter (0));
    EXPECT_EQ (numBytes, 4);

    ExpectedHighPass expected (cutoffOf (stage.getParameter (0)));
    expectSameFrames (stage, expected, 0, 300);
}

TEST (HPFilter, CutoffGlidesOver256FramesAndANewCutoffGlidesOnFromTheValueReached)
{
    HPFilter stage;
    ExpectedHighPass expected (cutoffOf (stage.getParameter (0)));
    expectSameFrames (stage, expected, 0, 10);

    stage.setParameter (0, normalisedOf (70.0f));
    expected.glide.setTarget (cutoffOf (normalisedOf (70.0f)));
    expectSameFrames (stage, expected, 10, 100);

    // After 100 of 256 steps from 30 to 70 Hz the cutoff is near 45.6 Hz, and the new glide must
    // run from there to 50.
    stage.setParameter (0, normalisedOf (50.0f));
    expected.glide.setTarget (cutoffOf (normalisedOf (50.0f)));
    expectSameFrames (stage, expected, 110, 400);
}

TEST (HPFilter, SettingACutoffThatIsAlreadyTheTargetDoesNotRestartTheGlide)
{
    // Two normalised values next to each other that give the same cutoff in Hz.
    float first = 0.99f, second = std::nextafter (first, 1.0f);
    // Ends after a few steps: near 0.99 neighbouring floats are about 6e-8 apart, or 4.2e-6 Hz
    // over a 70 Hz range, while floats near 79 Hz are about 7.6e-6 apart. Some neighbours must
    // therefore round to the same cutoff.
    while (cutoffOf (first) != cutoffOf (second))
    {
        first = second;
        second = std::nextafter (first, 1.0f);
    }

    HPFilter stage;
    ExpectedHighPass expected (cutoffOf (stage.getParameter (0)));
    stage.setParameter (0, first);
    expected.glide.setTarget (cutoffOf (first));
    expectSameFrames (stage, expected, 0, 100);

    // The stored parameter changes but its cutoff in Hz does not, so this call passes only if the
    // glide is judged by Hz. The second call repeats the very same value.
    stage.setParameter (0, second);
    stage.setParameter (0, second);
    EXPECT_EQ (stage.getParameter (0), second);
    expectSameFrames (stage, expected, 100, 300);
}

TEST (HPFilter, BypassedStagePassesInputExactlyWhileTheGlideRunsOn)
{
    HPFilter stage;
    ExpectedHighPass expected (cutoffOf (stage.getParameter (0)));
    stage.setParameter (0, normalisedOf (70.0f));
    expected.glide.setTarget (cutoffOf (normalisedOf (70.0f)));

    stage.setBypassed (true);
    for (int n = 0; n < 100; ++n)
    {
        float frame[2] = { tone (n), tone (n + 3) };
        ASSERT_TRUE (stage.process (frame, 2));
        EXPECT_EQ (frame[0], tone (n));
        EXPECT_EQ (frame[1], tone (n + 3));
        // Advances only the model's glide, to keep it level with the stage; bypass leaves the
        // frame alone.
        expected.process (frame, 2, true);
    }

    stage.setBypassed (false);
    // Both sides resume with empty filters and 100 glide steps taken, so a glide that had paused
    // or finished early would differ at once.
    expectSameFrames (stage, expected, 100, 300);
}

TEST (HPFilter, ThreeChannelFrameIsRefusedWithFrameAndGlideUntouched)
{
    HPFilter stage;
    ExpectedHighPass expected (cutoffOf (stage.getParameter (0)));
    stage.setParameter (0, normalisedOf (70.0f));
    expected.glide.setTarget (cutoffOf (normalisedOf (70.0f)));

    for (int n = 0; n < 50; ++n)
    {
        // Had the refused frames advanced the glide, the comparison from frame 0 below would start
        // 50 steps off.
        float frame[3] = { 0.1f, 0.2f, 0.3f };
        EXPECT_FALSE (stage.process (frame, 3));
        EXPECT_FALSE (stage.processCompensation (frame, 3));
        EXPECT_EQ (frame[0], 0.1f);
        EXPECT_EQ (frame[1], 0.2f);
        EXPECT_EQ (frame[2], 0.3f);
    }
    stage.setBypassed (true);
    float frame[3] = { 0.1f, 0.2f, 0.3f };
    EXPECT_FALSE (stage.processCompensation (frame, 3)) << "bypass does not change the channel rule";
    stage.setBypassed (false);
    expectSameFrames (stage, expected, 0, 300);
}

TEST (HPFilter, MonoFrameFiltersAndWritesChannelZeroOnly)
{
    HPFilter stage;
    ExpectedHighPass expected (cutoffOf (stage.getParameter (0)));
    for (int n = 0; n < 200; ++n)
    {
        // The 0.75 lies beyond the one channel passed in, so any write past channel zero changes
        // it.
        float frame[2] = { tone (n), 0.75f };
        float wanted[2] = { tone (n), 0.75f };
        ASSERT_TRUE (stage.process (frame, 1));
        expected.process (wanted, 1);
        EXPECT_EQ (frame[0], wanted[0]);
        EXPECT_EQ (frame[1], 0.75f);
    }
    // The second channel's filter has not run: its first stereo frame is that of a fresh filter.
    float frame[2] = { tone (200), 0.75f };
    float wanted[2] = { tone (200), 0.75f };
    stage.process (frame, 2);
    expected.sections[1].reset();
    expected.process (wanted, 2);
    EXPECT_EQ (frame[1], wanted[1]);
}

TEST (HPFilter, NewSampleRateEndsTheGlideAndRedesignsAtTheTarget)
{
    HPFilter stage;
    stage.setParameter (0, normalisedOf (70.0f));
    float frame[2] = { 0.5f, 0.5f };
    for (int n = 0; n < 10; ++n)
        stage.process (frame, 2);

    stage.setSampleRate (96000.0f);
    // The model starts at 70 Hz with no glide and empty filters, so a leftover of either from the
    // ten frames before would show.
    ExpectedHighPass expected (cutoffOf (normalisedOf (70.0f)), 96000.0f);
    expectSameFrames (stage, expected, 0, 300);
}

TEST (HPFilter, UnchangedSampleRateResetsNothing)
{
    HPFilter stage, untouchedStage;
    for (auto* s : { &stage, &untouchedStage })
        s->setParameter (0, normalisedOf (70.0f));
    for (int n = 0; n < 400; ++n)
    {
        // The stage is already at 44100 Hz. Frame 100 falls inside the 256-frame glide, so a
        // needless reset would jump the cutoff and empty the filters.
        if (n == 100)
            stage.setSampleRate (44100.0f);
        float frame[2] = { tone (n), tone (n) };
        float other[2] = { tone (n), tone (n) };
        stage.process (frame, 2);
        untouchedStage.process (other, 2);
        ASSERT_EQ (frame[0], other[0]) << "frame " << n;
    }
}

TEST (HPFilter, CompensationIsTheAllPassAtTheDesignedCutoffAndPassesWhenBypassed)
{
    HPFilter stage;
    LinkwitzRileySection allPass;
    // No parameter has been changed, so the cutoff stands still and one design serves for all 200
    // frames.
    allPass.designBothHalves (cutoffOf (stage.getParameter (0)));
    for (int n = 0; n < 200; ++n)
    {
        float frame[2] = { tone (n), tone (n) };
        ASSERT_TRUE (stage.processCompensation (frame, 2));
        EXPECT_EQ (frame[0], allPass.allPass (tone (n))) << "frame " << n;
    }

    stage.setBypassed (true);
    float frame[2] = { 0.3f, -0.3f };
    EXPECT_TRUE (stage.processCompensation (frame, 2));
    EXPECT_EQ (frame[0], 0.3f);
    EXPECT_EQ (frame[1], -0.3f);
}

TEST (HPFilter, ResetEndsTheGlideAndClearsTheFilters)
{
    HPFilter stage;
    stage.setParameter (0, normalisedOf (70.0f));
    float frame[2] = { 0.5f, 0.5f };
    for (int n = 0; n < 10; ++n)
        stage.process (frame, 2);

    stage.reset();
    // Ten steps of the glide were taken; the reset must skip the other 246 and drop what the 0.5
    // input left in the filters.
    ExpectedHighPass expected (cutoffOf (normalisedOf (70.0f)));
    expectSameFrames (stage, expected, 0, 300);
}

TEST (HPFilter, LoadingItsOwnDataChangesNothing)
{
    HPFilter stage, reference;
    for (auto* s : { &stage, &reference })
        s->setParameter (0, normalisedOf (60.0f));
    for (int n = 0; n < 400; ++n)
    {
        if (n == 100)
        {
            int numBytes = 0;
            const float* data = stage.getData (numBytes);
            // getData returns a pointer and a size in bytes, four per float. The copy keeps
            // loadData from reading the memory it may be writing.
            const std::vector<float> copy (data, data + numBytes / 4);
            stage.loadData (copy.data(), numBytes);
        }
        float frame[2] = { tone (n), tone (n) };
        float other[2] = { tone (n), tone (n) };
        stage.process (frame, 2);
        reference.process (other, 2);
        ASSERT_EQ (frame[0], other[0]) << "frame " << n;
    }
}

TEST (HPFilter, HighestCutoffStaysBoundedAtLowRates)
{
    // The fixed seed repeats the same noise on every run.
    std::mt19937 random (11);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    for (const float sampleRate : { 8000.0f, 22050.0f, 32000.0f })
    {
        HPFilter stage;
        stage.setSampleRate (sampleRate);
        // The top of the range, 80 Hz. It is reached by a glide over the first 256 frames, so
        // moving coefficients are tested along with the final ones.
        stage.setParameter (0, 1.0f);
        float peak = 0.0f;
        for (int n = 0; n < static_cast<int> (sampleRate); ++n)
        {
            float frame[2] = { noise (random), noise (random) };
            stage.process (frame, 2);
            peak = std::max ({ peak, std::abs (frame[0]), std::abs (frame[1]) });
        }
        EXPECT_TRUE (std::isfinite (peak)) << sampleRate << " Hz";
        // Input stays within -1 and 1, so 4 leaves room for overshoot while a growing output soon
        // passes it.
        EXPECT_LT (peak, 4.0f) << sampleRate << " Hz";
    }
}
