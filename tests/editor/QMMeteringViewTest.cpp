/*
 * Checks a stereo loudness and level meter in three ways: by the reads it makes, by its public
 * fields, and by the pixels of its snapshots. Values pass from the getter into the meter when
 * tick() runs, and a snapshot then draws what the meter holds, so a test sets the getter first,
 * ticks, and looks last. Some tests skip the tick and write the maxima themselves. The fixture's
 * getter and delegate log calls in order, and two tests put a real measuring object in the
 * getter's place. The pixel rows and columns in the tests hold only for the fixture's bounds.
 */
#include "ComponentTestSupport.h"

#include "DisplayScale.h"
#include "QMMeasuring.h"
#include "QMMeteringView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
    /** Answers with set values and records each read, as the measuring object counts them. */
    class CountingGetter : public QMMeasuringGetter
    {
    public:
        double getShortTermLoudness() override
        {
            reads.push_back ("short-term");
            return shortTerm;
        }
        double getMomentaryLoudness() override
        {
            reads.push_back ("momentary");
            return momentary;
        }
        double getRmsDecibels (int channel) override
        {
            reads.push_back ("rms " + std::to_string (channel));
            // The channel indexes a two-element array, so 0 and 1 are the only valid values. The
            // meter keeps to them by limiting its channel count to two.
            return rms[channel];
        }
        double getPeakDecibels (int channel) override
        {
            reads.push_back ("peak " + std::to_string (channel));
            return peak[channel];
        }
        // Constant and not logged, so a call to either of these never shows up in the read lists
        // that the tests compare.
        bool isLoudnessOn() override { return true; }
        bool isLevelOn() override { return true; }

        // Gives loudness, RMS and peak the same level, so the bars stand equally high and one
        // pixel row can probe any of them.
        void setAll (double level)
        {
            shortTerm = momentary = level;
            rms[0] = rms[1] = peak[0] = peak[1] = level;
        }

        // Entries name the read and its channel but not the value, so the order can be compared
        // whatever levels are set.
        std::vector<std::string> reads;
        // The defaults here and below lie under -60, the maxima's starting value, so a tick with
        // untouched values raises no maximum.
        double shortTerm = -200.0;
        double momentary = -200.0;
        double rms[2] { -100.0, -100.0 };
        double peak[2] { -100.0, -100.0 };
    };

    // Keeps the three kinds of report in one list, so a test can check their order as well as
    // their number.
    class RecordingMeterDelegate : public QMMeteringDelegate
    {
    public:
        void meterEntered() override { reports.push_back ("entered"); }
        void meterReadout() override { reports.push_back ("readout"); }
        void meterExited() override { reports.push_back ("exited"); }

        std::vector<std::string> reports;
    };

    /** The editor's meter, 110 x 156, set up as the editor does: its bars are 128 high from y 10. */
    class QMMeteringViewTest : public testing::Test
    {
    protected:
        QMMeteringViewTest()
        {
            meter.delegate = &delegate;
            meter.getter = &getter;
            meter.setNumChannels (2);
            // A tick can only raise the maxima, so they start at the bottom of the scale. A higher
            // start would hide the level a test feeds in.
            meter.peakMax[0] = meter.peakMax[1] = meter.shortTermMax = -60.0;
            meter.pressedZone = 0;
            meter.setBounds (0, 0, 110, 156);
        }

        /** Feeds one tick of the getter's values, then forgets the reads. */
        void tickWith (double level)
        {
            getter.setAll (level);
            meter.tick();
            getter.reads.clear();
        }

        static float alphaAt (const juce::Image& image, int x, int y) { return image.getPixelAt (x, y).getFloatAlpha(); }

        /** Alpha of the meter's own faint fill, where nothing else is drawn. */
        static constexpr float fillAlpha = 0.07f;
        // The limit of 0.3 lies far above the faint fill of 0.07, so the fill alone never counts
        // as a bar.
        static bool isBar (const juce::Image& image, int x, int y) { return alphaAt (image, x, y) > 0.3f; }
        // A pixel's alpha is stored in steps of 1/255, so 0.07 comes back slightly off, for
        // example as 18/255 = 0.0706. The tolerance of 0.01 covers about two and a half steps.
        static bool isFillOnly (const juce::Image& image, int x, int y) { return std::abs (alphaAt (image, x, y) - fillAlpha) < 0.01f; }

        // Members are built in this order and destroyed in reverse. The display scale and fonts
        // are therefore in place before the meter exists and outlast it, as do the getter and
        // delegate it points to.
        const DisplayScale::Override display { 1.0f };
        const editor_test::ScopedSharedFonts fonts;
        CountingGetter getter;
        RecordingMeterDelegate delegate;
        QMMeteringView meter;
        editor_test::SyntheticMouse mouse;
    };
}

// The order and number of reads matter because the measuring object counts reads to time its
// decays. A second momentary read in one tick would make that value fall twice as fast. Two ticks
// are compared to show that the pattern repeats without extra reads.
TEST_F (QMMeteringViewTest, ReadsPeakAndRmsPerChannelThenMomentaryThenShortTermOncePerTick)
{
    meter.tick();
    meter.tick();

    const std::vector<std::string> oneTick { "peak 0", "rms 0", "peak 1", "rms 1", "momentary", "short-term" };
    std::vector<std::string> twoTicks = oneTick;
    twoTicks.insert (twoTicks.end(), oneTick.begin(), oneTick.end());
    EXPECT_EQ (getter.reads, twoTicks);
}

TEST_F (QMMeteringViewTest, AMonoMeterReadsTheFirstChannelOnly)
{
    meter.setNumChannels (1);
    meter.tick();

    EXPECT_EQ (getter.reads, (std::vector<std::string> { "peak 0", "rms 0", "momentary", "short-term" }));
}

TEST_F (QMMeteringViewTest, MaximaRiseAndStayWhileTheLatestValuesAreReplaced)
{
    // The values differ by channel and by kind, so a mix-up of left and right, or of peak and RMS,
    // would show. The second tick feeds -40 everywhere: lower than the maxima, which must hold,
    // yet different from the first RMS and momentary values, which must give way.
    getter.peak[0] = -3.0;
    getter.peak[1] = -9.0;
    getter.rms[0] = -12.0;
    getter.rms[1] = -18.0;
    getter.momentary = -14.0;
    getter.shortTerm = -16.0;
    meter.tick();

    getter.setAll (-40.0);
    meter.tick();

    EXPECT_EQ (meter.peakMax[0], -3.0);
    EXPECT_EQ (meter.peakMax[1], -9.0);
    EXPECT_EQ (meter.shortTermMax, -16.0);
    EXPECT_EQ (meter.rmsLevel[0], -40.0);
    EXPECT_EQ (meter.rmsLevel[1], -40.0);
    EXPECT_EQ (meter.momentaryLoudness, -40.0);
}

TEST_F (QMMeteringViewTest, TickRepaints)
{
    // Created after the fixture has sized the meter, just before the tick. The check asks for at
    // least one repaint, so a meter that repaints in several parts passes too.
    const editor_test::RepaintCounter repaints (meter);
    meter.tick();
    EXPECT_GE (repaints.count(), 1);
}

namespace
{
    struct ChannelCountCase
    {
        // Becomes the suffix of the test's name, where GoogleTest accepts only letters, digits and
        // underscores and needs each name to be unique within the suite.
        const char* name;
        int hostChannels;
        // The host's count limited to 1 or 2: -1 and 0 give 1, while 3 and 8 give 2.
        int bars;
    };

    class QMMeteringViewChannels : public QMMeteringViewTest,
                                   public testing::WithParamInterface<ChannelCountCase>
    {
    };
}

// A host may report no bus yet, or more channels than the two the meter holds.
TEST_P (QMMeteringViewChannels, TakesTheHostsChannelCountAsOneOrTwoBars)
{
    const auto& c = GetParam();
    meter.setNumChannels (c.hostChannels);
    EXPECT_EQ (meter.getNumChannels(), c.bars);

    meter.tick();
    // Peak and RMS per bar plus the two loudness reads: 4 for one bar, 6 for two. This has to be
    // checked before tickWith(), which clears the log.
    EXPECT_EQ (getter.reads.size(), static_cast<size_t> (2 * c.bars + 2));
    tickWith (6.0);
    const auto image = editor_test::snapshot (meter);
    // Column 59 lies in the first stereo bar (55 to 63) and also in the single mono bar (55 to
    // 72), so one probe serves both layouts.
    EXPECT_TRUE (isBar (image, 59, 100));
}

INSTANTIATE_TEST_SUITE_P (Cases, QMMeteringViewChannels,
    testing::Values (
        ChannelCountCase { "NoBusYet", 0, 1 },
        ChannelCountCase { "Negative", -1, 1 },
        ChannelCountCase { "Mono", 1, 1 },
        ChannelCountCase { "Stereo", 2, 2 },
        ChannelCountCase { "Three", 3, 2 },
        ChannelCountCase { "EightChannelBus", 8, 2 }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST_F (QMMeteringViewTest, StereoShowsTwoNineWideBarsAndMonoOneEighteenWide)
{
    // A level of 6 is the top of the scale, so the bars fill their full height. Rows 10, 70 and
    // 137 below are the first, a middle and the last row of that height.
    tickWith (6.0);
    const auto stereo = editor_test::snapshot (meter);
    editor_test::keepSnapshot (stereo, "meter-stereo-full");
    for (int y : { 10, 70, 137 })
    {
        EXPECT_TRUE (isBar (stereo, 55, y));
        EXPECT_TRUE (isBar (stereo, 63, y));
        EXPECT_FALSE (isBar (stereo, 64, y));
        EXPECT_FALSE (isBar (stereo, 67, y));
        EXPECT_TRUE (isBar (stereo, 68, y));
        EXPECT_TRUE (isBar (stereo, 76, y));
        EXPECT_FALSE (isBar (stereo, 77, y));
    }

    // Changes the count on a meter that has already drawn two bars. Columns 64 to 67, the gap in
    // stereo, must now be covered: mono runs from 55 to 72, as wide as the two 9-pixel bars
    // together.
    meter.setNumChannels (1);
    tickWith (6.0);
    const auto mono = editor_test::snapshot (meter);
    editor_test::keepSnapshot (mono, "meter-mono-full");
    for (int y : { 10, 70, 137 })
    {
        EXPECT_FALSE (isBar (mono, 54, y));
        EXPECT_TRUE (isBar (mono, 55, y));
        EXPECT_TRUE (isBar (mono, 64, y));
        EXPECT_TRUE (isBar (mono, 72, y));
        EXPECT_FALSE (isBar (mono, 73, y));
    }
}

TEST_F (QMMeteringViewTest, BarsFillToTheirLevelOnTheScaleFromMinusSixtyToSix)
{
    getter.setAll (-27.0); // the middle of the scale: bars from y 74 down to 138
    meter.tick();
    const auto image = editor_test::snapshot (meter);
    editor_test::keepSnapshot (image, "meter-half");

    // Rows 72 and 75 lie on either side of the edge at 74. Row 74 itself is not probed, because
    // the same tick has raised the maxima to -27 and their lines lie there.
    EXPECT_FALSE (isBar (image, 21, 72));
    EXPECT_TRUE (isBar (image, 21, 75));
    EXPECT_TRUE (isBar (image, 21, 137));
    EXPECT_FALSE (isBar (image, 21, 139));
    EXPECT_FALSE (isBar (image, 16, 100)); // the loudness bar is 10 wide at x 17
    EXPECT_TRUE (isBar (image, 17, 100));
    EXPECT_TRUE (isBar (image, 26, 100));
    EXPECT_FALSE (isBar (image, 27, 100));
    EXPECT_FALSE (isBar (image, 59, 72));
    EXPECT_TRUE (isBar (image, 59, 75));
}

TEST_F (QMMeteringViewTest, ScaleLinesAndZeroDecibelMarksSitBetweenTheBars)
{
    // Drawn without a tick, with the maxima at -60, so no bar or maximum line covers the scale's
    // upper rows.
    const auto image = editor_test::snapshot (meter);
    editor_test::keepSnapshot (image, "meter-silent");

    for (int x : { 31, 50 })
    {
        EXPECT_GT (alphaAt (image, x, 11), fillAlpha + 0.05f);
        EXPECT_GT (alphaAt (image, x, 137), fillAlpha + 0.05f);
        EXPECT_TRUE (isFillOnly (image, x, 139));
    }
    EXPECT_TRUE (isFillOnly (image, 32, 80));
    // Row 21 is 0 dB: 60/66 of 128 pixels is 116.4, and 138 - 116.4 = 21.6. The marks show at
    // columns 14 and 80 and have ended by column 82.
    EXPECT_GT (alphaAt (image, 14, 21), fillAlpha + 0.05f);
    EXPECT_GT (alphaAt (image, 80, 21), fillAlpha + 0.05f);
    EXPECT_TRUE (isFillOnly (image, 82, 21));
    EXPECT_TRUE (isFillOnly (image, 60, 20));
}

namespace
{
    struct PeakLineCase
    {
        const char* name;
        double peakMaxDb;
        // The row is 138 minus the scale fraction times 128, rounded down. For 3 dB that is 138 -
        // 63/66 * 128 = 15.8, so row 15. For 12 dB the fraction stops at 1, which gives row 10.
        int row;
        bool red;
    };

    class QMMeteringViewPeakLine : public QMMeteringViewTest,
                                   public testing::WithParamInterface<PeakLineCase>
    {
    };
}

TEST_P (QMMeteringViewPeakLine, TurnsRedFromZeroDecibels)
{
    const auto& c = GetParam();
    // Writes the maxima directly instead of ticking, so the lines stand alone at the wanted height
    // without bars of the same level below them.
    meter.peakMax[0] = meter.peakMax[1] = c.peakMaxDb;
    meter.shortTermMax = c.peakMaxDb;

    const auto image = editor_test::snapshot (meter);
    editor_test::keepSnapshot (image, juce::String ("meter-peak-") + c.name);

    // The loudness line is never red.
    for (int x : { 56, 60, 69, 73 })
    {
        const auto line = image.getPixelAt (x, c.row);
        EXPECT_GT (line.getFloatAlpha(), 0.4f);
        // Red means that green is more than 40 steps below red. The comparison must equal the
        // case's flag, so it also fails when a line that should be white turns red.
        EXPECT_EQ (line.getGreen() < line.getRed() - 40, c.red) << "at x " << x << ": " << line.toDisplayString (true);
    }
    const auto loudnessLine = image.getPixelAt (21, c.row);
    EXPECT_GT (loudnessLine.getFloatAlpha(), 0.4f);
    EXPECT_NEAR (loudnessLine.getGreen(), loudnessLine.getRed(), 2);
}

INSTANTIATE_TEST_SUITE_P (Cases, QMMeteringViewPeakLine,
    testing::Values (
        PeakLineCase { "ZeroDecibelsIsRed", 0.0, 21, true },
        PeakLineCase { "AHundredthBelowIsWhite", -0.01, 21, false },
        PeakLineCase { "AboveZeroIsRed", 3.0, 15, true },
        PeakLineCase { "AboveTheScaleAtTheTop", 12.0, 10, true }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

namespace
{
    struct ResetCase
    {
        const char* name;
        // The clicks of a case run in order on one meter, so a zone left over from one press can
        // affect the next release.
        std::vector<std::pair<int, int>> clicks; // press x, release x, at y 50
        bool loudnessReset;
        bool peaksReset;
        // The zone still remembered after the last release: 0 for none, 1 for loudness, 2 for the
        // levels. A release that resets something clears it; one that resets nothing leaves it as
        // it was.
        int pressedZoneAfter;
    };

    class QMMeteringViewReset : public QMMeteringViewTest,
                                public testing::WithParamInterface<ResetCase>
    {
    };
}

// A reset needs a press in a press zone and a release in the release zone of the same kind; the
// two sets of zones differ.
TEST_P (QMMeteringViewReset, ResetsTheMaximaOfTheZoneReleasedIn)
{
    const auto& c = GetParam();
    // Three different values, none of them -60, so the checks can tell exactly which maxima were
    // reset.
    meter.shortTermMax = -10.0;
    meter.peakMax[0] = -2.0;
    meter.peakMax[1] = -4.0;

    for (const auto& [pressX, releaseX] : c.clicks)
    {
        mouse.down (meter, { static_cast<float> (pressX), 50.0f });
        mouse.up (meter, { static_cast<float> (releaseX), 50.0f });
    }

    EXPECT_EQ (meter.shortTermMax, c.loudnessReset ? -60.0 : -10.0);
    EXPECT_EQ (meter.peakMax[0], c.peaksReset ? -60.0 : -2.0);
    EXPECT_EQ (meter.peakMax[1], c.peaksReset ? -60.0 : -4.0);
    EXPECT_EQ (meter.pressedZone, c.pressedZoneAfter);
}

// Column 50 shows how the zones differ: a press there selects the levels (2), but a release there
// belongs to loudness, so nothing resets and 2 is kept. In the next case a press at 5 hits no zone
// and does not clear that 2, so the release at 70 resets the peaks. A press at 15 selects
// loudness, but 15 is outside its release zone.
INSTANTIATE_TEST_SUITE_P (Cases, QMMeteringViewReset,
    testing::Values (
        ResetCase { "LoudnessBar", { { 30, 30 } }, true, false, 0 },
        ResetCase { "LevelBars", { { 70, 70 } }, false, true, 0 },
        ResetCase { "LevelPressReleasedOverTheLoudness", { { 50, 50 } }, false, false, 2 },
        ResetCase { "LevelPressKeptForALaterRelease", { { 50, 50 }, { 5, 70 } }, false, true, 0 },
        ResetCase { "LoudnessPressLeftOfTheReleaseZone", { { 15, 15 } }, false, false, 1 },
        ResetCase { "PressOutsideBothZones", { { 5, 30 }, { 105, 70 } }, false, false, 0 }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST_F (QMMeteringViewTest, AMonoMeterStillResetsBothPeakMaxima)
{
    meter.setNumChannels (1);
    // Sets the second maximum too, although a mono meter does not read that channel. Were it left
    // at -1, it would show again once the meter returned to stereo.
    meter.peakMax[0] = meter.peakMax[1] = -1.0;

    mouse.click (meter, { 70.0f, 50.0f });

    EXPECT_EQ (meter.peakMax[0], -60.0);
    EXPECT_EQ (meter.peakMax[1], -60.0);
}

TEST_F (QMMeteringViewTest, GivesTheReadoutOnEnteringAndOnEveryTickUntilThePointerLeaves)
{
    // Entering gives a readout at once, without waiting for a tick. That makes three readouts for
    // two ticks, and the tick after the exit adds none.
    mouse.enter (meter, { 50.0f, 50.0f });
    meter.tick();
    meter.tick();
    mouse.exit (meter, { 200.0f, 50.0f });
    meter.tick();

    EXPECT_EQ (delegate.reports, (std::vector<std::string> { "entered", "readout", "readout", "readout", "exited" }));
}

namespace
{
    struct SilenceCase
    {
        const char* name;
        double level;
    };

    class QMMeteringViewSilence : public QMMeteringViewTest,
                                  public testing::WithParamInterface<SilenceCase>
    {
    };
}

// The library's loudness is minus infinity once its windows hold only silence; the levels can fall
// far below the scale. All of it draws as the bottom of the scale, exactly as -60 does.
TEST_P (QMMeteringViewSilence, DrawsAsTheBottomOfTheScale)
{
    const auto& c = GetParam();
    // The reference picture comes from the same meter, ticked at exactly -60, so the second
    // picture can differ only through the case's level.
    tickWith (-60.0);
    const auto atBottom = editor_test::snapshot (meter);

    getter.setAll (c.level);
    meter.tick();
    const auto image = editor_test::snapshot (meter);
    editor_test::keepSnapshot (image, juce::String ("meter-") + c.name);

    // Not a number must not get into a maximum: comparisons with it are false, so later levels
    // might never replace it.
    EXPECT_EQ (meter.shortTermMax, -60.0);
    EXPECT_EQ (meter.peakMax[0], -60.0);
    EXPECT_EQ (meter.peakMax[1], -60.0);
    // ASSERT_EQ stops at the first differing pixel. With EXPECT_EQ a shifted picture could report
    // up to 110 * 156 = 17160 failures.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ASSERT_EQ (image.getPixelAt (x, y), atBottom.getPixelAt (x, y)) << "at " << x << ", " << y;

    // The maximum lines lie on the bars' bottom row, and no bar is drawn.
    EXPECT_GT (alphaAt (image, 21, 138), 0.4f);
    EXPECT_GT (alphaAt (image, 59, 138), 0.3f);
    EXPECT_TRUE (isFillOnly (image, 21, 137));
    EXPECT_TRUE (isFillOnly (image, 59, 137));
}

INSTANTIATE_TEST_SUITE_P (Cases, QMMeteringViewSilence,
    testing::Values (
        SilenceCase { "MinusInfinity", -std::numeric_limits<double>::infinity() },
        SilenceCase { "NotANumber", std::numeric_limits<double>::quiet_NaN() },
        SilenceCase { "MeasuringFloor", -200.0 },
        SilenceCase { "LowestDouble", std::numeric_limits<double>::lowest() }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

namespace
{
    /** One block of a 1 kHz sine at the given peak level in both channels, or of silence. */
    void measureBlock (QMMeasuring& measuring, double seconds, double peakDb, bool silent = false)
    {
        constexpr double rate = 48000.0;
        // The length is cut to whole frames: 0.5 s gives 24000. At 48 samples per cycle the sine
        // has a sample right on its crest (i = 12), so the highest sample equals the amplitude and
        // the peak can be checked to 0.01 dB.
        const auto frames = static_cast<int> (rate * seconds);
        std::vector<float> left (static_cast<size_t> (frames)), right (static_cast<size_t> (frames));
        // Turns decibels into a factor: -6 dB gives about 0.501. With silent set, peakDb is
        // ignored.
        const double amplitude = silent ? 0.0 : std::pow (10.0, peakDb / 20.0);
        for (int i = 0; i < frames; ++i)
            left[static_cast<size_t> (i)] = right[static_cast<size_t> (i)]
                = static_cast<float> (amplitude * std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * i / rate));
        float* channels[2] { left.data(), right.data() };
        measuring.process (channels, 2, frames);
    }
}

// The measuring object runs its decays by counting reads: one momentary read per tick makes the
// momentary loudness hold for four ticks and then fall one LU per tick.
TEST_F (QMMeteringViewTest, WithTheMeasuringObjectTheMomentaryLoudnessHoldsFourTicksThenFallsOneLuPerTick)
{
    QMMeasuring measuring;
    measuring.init (48000.0, 0.2);
    // The meter keeps a plain pointer to this local object, so ticks may run only while it lives.
    meter.getter = &measuring;
    measureBlock (measuring, 1.0, -6.0);

    meter.tick();
    const double held = meter.momentaryLoudness;
    // Makes sure a real loudness was measured. With minus infinity the checks below would pass
    // without proving anything, since minus infinity less 1 is still minus infinity.
    EXPECT_GT (held, -20.0);
    EXPECT_NEAR (meter.peakMax[0], -6.0, 0.01);
    EXPECT_NEAR (meter.peakMax[1], -6.0, 0.01);
    // The tick above was the first of the four that hold, so three more must return exactly the
    // same value. The fifth then falls by 1 and the sixth by 2.
    for (int tick = 2; tick <= 4; ++tick)
    {
        meter.tick();
        EXPECT_EQ (meter.momentaryLoudness, held) << "tick " << tick;
    }
    meter.tick();
    EXPECT_DOUBLE_EQ (meter.momentaryLoudness, held - 1.0);
    meter.tick();
    EXPECT_DOUBLE_EQ (meter.momentaryLoudness, held - 2.0);
    // The peak was taken by the first read; its maximum stays.
    EXPECT_NEAR (meter.peakMax[0], -6.0, 0.01);
    // The test's own read of the measuring object comes after the last tick, so it cannot disturb
    // the counted reads.
    EXPECT_NEAR (meter.shortTermMax, measuring.getShortTermLoudness(), 1.0e-9);
}

TEST_F (QMMeteringViewTest, WithTheMeasuringObjectSilenceDrawsAsTheBottomOfTheScale)
{
    // Taken before any tick, with the maxima still at the fixture's -60.
    const auto atBottom = editor_test::snapshot (meter);
    QMMeasuring measuring;
    measuring.init (48000.0, 0.2);
    meter.getter = &measuring;
    measureBlock (measuring, 0.5, 0.0, true);

    meter.tick();
    // The field keeps the raw minus infinity. Limiting it to the scale happens in the drawing, so
    // code that reads this field must expect values that are not finite.
    EXPECT_EQ (meter.momentaryLoudness, -std::numeric_limits<double>::infinity());
    EXPECT_EQ (meter.shortTermMax, -60.0);
    const auto image = editor_test::snapshot (meter);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ASSERT_EQ (image.getPixelAt (x, y), atBottom.getPixelAt (x, y)) << "at " << x << ", " << y;
}

TEST (QMMeteringViewScale, FillsFromMinusSixtyToSixAndTakesWhatIsNotANumberAboveTheBottomAsTheBottom)
{
    constexpr double infinity = std::numeric_limits<double>::infinity();
    // The fraction is (level + 60) / 66, kept within 0 to 1: -27 gives 33/66 = 0.5, and 0 gives
    // 60/66. Not a number needs its own care, as an ordinary clamp can let it through to the
    // drawing coordinates.
    const std::vector<std::pair<double, float>> levelsAndFractions {
        { -infinity, 0.0f }, { std::numeric_limits<double>::quiet_NaN(), 0.0f }, { std::numeric_limits<double>::lowest(), 0.0f },
        { -200.0, 0.0f }, { -60.0, 0.0f }, { -27.0, 0.5f }, { 0.0, 60.0f / 66.0f }, { 6.0, 1.0f }, { 12.0, 1.0f }, { infinity, 1.0f }
    };
    for (const auto& [level, fraction] : levelsAndFractions)
        EXPECT_FLOAT_EQ (QMMeteringView::fractionOfScale (level), fraction) << "at " << level << " dB";
}

TEST_F (QMMeteringViewTest, WithoutAGetterOrDelegateTicksAndHoverDoNothing)
{
    // Both pointers may be null at any time. The fixture's getter is only detached, so its empty
    // log shows that the tick did not reach it by another way.
    meter.getter = nullptr;
    meter.delegate = nullptr;
    mouse.enter (meter, { 50.0f, 50.0f });
    meter.tick();
    mouse.exit (meter, { 200.0f, 50.0f });

    EXPECT_TRUE (getter.reads.empty());
    EXPECT_EQ (meter.shortTermMax, -60.0);
}
