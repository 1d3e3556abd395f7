/*
 * Feeds synthetic audio to a level and loudness meter and compares its readings with levels worked
 * out by hand, with libebur128 itself, or with a second meter fed differently. Most tests build a
 * meter, push sines, silence or noise through it in blocks, and then read. Reads change what later
 * reads return: RMS and momentary loudness hold for four reads after a block and then decay, and a
 * peak is gone once it is read. The number and order of reads in each test are therefore part of
 * what it checks, and adding one can shift the results.
 */
#include "QMMeasuring.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

namespace
{
    constexpr double pi = 3.14159265358979323846;
    const double rmsDecayStepDb = 20.0 * std::log10 (static_cast<double> (0.9f)); // one RMS decay step, about -0.915 dB

    using Channels = std::vector<std::vector<float>>;

    std::unique_ptr<QMMeasuring> makeMeasuring (double sampleRate)
    {
        auto measuring = std::make_unique<QMMeasuring>();
        // 0.2 is the RMS time constant in seconds; the waits below rely on it, counting 1 s as
        // five time constants and 0.5 s as 2.5.
        measuring->init (sampleRate, 0.2);
        return measuring;
    }

    int framesOf (double sampleRate, double seconds)
    {
        // Rounds to the nearest frame because a product such as 48000 * (32.0 / 48000.0) may land
        // just under the whole number, and truncation would then drop a frame.
        return static_cast<int> (std::lround (sampleRate * seconds));
    }

    /** A sine of the given peak level in every channel, starting at phase 0. */
    Channels sine (int numChannels, double sampleRate, double seconds, double peakDb, double frequency = 1000.0)
    {
        // Decibels of amplitude, so -20 dB gives a peak of 0.1.
        const double amplitude = std::pow (10.0, peakDb / 20.0);
        Channels audio (static_cast<size_t> (numChannels), std::vector<float> (static_cast<size_t> (framesOf (sampleRate, seconds))));
        for (auto& channel : audio)
            for (size_t i = 0; i < channel.size(); ++i)
                channel[i] = static_cast<float> (amplitude * std::sin (2.0 * pi * frequency * static_cast<double> (i) / sampleRate));
        return audio;
    }

    Channels silence (int numChannels, double sampleRate, double seconds)
    {
        return Channels (static_cast<size_t> (numChannels), std::vector<float> (static_cast<size_t> (framesOf (sampleRate, seconds))));
    }

    /** Feeds the audio in blocks of blockSize frames (the last may be shorter), calling afterBlock after each. */
    void feed (QMMeasuring& measuring, Channels& audio, int blockSize, const std::function<void()>& afterBlock = {})
    {
        // Needs one or two channels of equal length and a positive blockSize; with 0 the loop
        // would not advance.
        const int numChannels = static_cast<int> (audio.size());
        const int frames = static_cast<int> (audio[0].size());
        for (int start = 0; start < frames; start += blockSize)
        {
            // The pointers lead straight into the audio vectors, moved on by start. A mono feed
            // passes null for the second channel together with a channel count of 1.
            float* pointers[2] = { audio[0].data() + start, numChannels > 1 ? audio[1].data() + start : nullptr };
            // 48000 frames in blocks of 512 make 93 full blocks and a last one of 384.
            measuring.process (pointers, numChannels, std::min (blockSize, frames - start));
            if (afterBlock)
                afterBlock();
        }
    }

    void feedEmptyBlock (QMMeasuring& measuring)
    {
        // The channel pointers are valid but the frame count is 0, so the call brings no samples.
        // Tests use it to restart the hold without changing what was measured.
        float sample[2] {};
        float* pointers[2] = { sample, sample + 1 };
        measuring.process (pointers, 2, 0);
    }
}

// ---- loudness --------------------------------------------------------------------------------

class ReferenceLoudnessTest : public testing::TestWithParam<double> {};

TEST_P (ReferenceLoudnessTest, SineAtMinus23DbfsInBothChannelsReadsMinus23Lufs)
{
    const double sampleRate = GetParam();
    auto measuring = makeMeasuring (sampleRate);
    // A sine's power lies 3.01 dB below its peak, and summing two equal channels adds 3.01 dB
    // back, so the loudness comes out at the peak level. 3.5 s is enough to fill the 3 s
    // short-term window.
    auto audio = sine (2, sampleRate, 3.5, -23.0);
    feed (*measuring, audio, 512);

    EXPECT_NEAR (measuring->getMomentaryLoudness(), -23.0, 0.1);
    EXPECT_NEAR (measuring->getShortTermLoudness(), -23.0, 0.1);
}

INSTANTIATE_TEST_SUITE_P (Rates, ReferenceLoudnessTest, testing::Values (44100.0, 48000.0, 192000.0));

TEST (QMMeasuring, MonoBlocksAreMeasuredAsOneChannel)
{
    auto measuring = makeMeasuring (48000.0);
    auto audio = sine (1, 48000.0, 3.5, -23.0);
    feed (*measuring, audio, 512);

    // One channel carries half the power of the same sine in two.
    EXPECT_NEAR (measuring->getMomentaryLoudness(), -26.01, 0.1);
    EXPECT_NEAR (measuring->getShortTermLoudness(), -26.01, 0.1);
}

TEST (QMMeasuring, LoudnessReadsMinus200UntilTheFirstBlockAfterARateChange)
{
    auto measuring = makeMeasuring (44100.0);
    EXPECT_EQ (measuring->getMomentaryLoudness(), -200.0);
    EXPECT_EQ (measuring->getShortTermLoudness(), -200.0);

    auto audio = sine (2, 44100.0, 1.0, -23.0);
    feed (*measuring, audio, 512);
    // Four of these reads hold and six lower the value, so the rate change meets a partly decayed
    // reading and has to replace it.
    for (int read = 0; read < 10; ++read)
        measuring->getMomentaryLoudness(); // decaying when the rate changes

    measuring->setSampleRate (48000.0);
    EXPECT_EQ (measuring->getMomentaryLoudness(), -200.0);
    EXPECT_EQ (measuring->getShortTermLoudness(), -200.0);

    // 32 frames last 0.67 ms, far less than a 10 ms step, so a finite reading shows that the first
    // block does not wait for a step to fill. At 4 kHz a cycle takes 12 samples, which gives even
    // this short block more than two cycles of signal.
    auto block = sine (2, 48000.0, 32.0 / 48000.0, -23.0, 4000.0);
    feed (*measuring, block, 32); // a single small block is measured at once
    EXPECT_TRUE (std::isfinite (measuring->getMomentaryLoudness()));
    EXPECT_TRUE (std::isfinite (measuring->getShortTermLoudness()));
}

TEST (QMMeasuring, MomentaryHoldsFourReadsThenFallsOneLuPerReadToMinus200)
{
    auto measuring = makeMeasuring (48000.0);
    auto audio = sine (2, 48000.0, 1.0, -23.0);
    feed (*measuring, audio, 512);
    // The short-term read uses up none of the momentary hold: the next line still counts as read 1
    // of 4.
    const double shortTerm = measuring->getShortTermLoudness();

    const double value = measuring->getMomentaryLoudness();
    for (int read = 2; read <= 4; ++read)
        EXPECT_EQ (measuring->getMomentaryLoudness(), value) << "read " << read;
    EXPECT_DOUBLE_EQ (measuring->getMomentaryLoudness(), value - 1.0);
    EXPECT_DOUBLE_EQ (measuring->getMomentaryLoudness(), value - 2.0);
    // The reading is near -25 here, so about 175 steps of 1 LU reach -200 and the remaining reads
    // check that it stays there.
    for (int read = 0; read < 200; ++read)
        measuring->getMomentaryLoudness();
    EXPECT_EQ (measuring->getMomentaryLoudness(), -200.0);
    EXPECT_EQ (measuring->getMomentaryLoudness(), -200.0);
    EXPECT_EQ (measuring->getShortTermLoudness(), shortTerm) << "the short-term loudness never decays";

    feedEmptyBlock (*measuring); // any block restarts the countdown with the last measurement
    // Getting the exact value back shows that the decay lowers only the reading and leaves the
    // measurement behind it alone.
    EXPECT_EQ (measuring->getMomentaryLoudness(), value);
}

TEST (QMMeasuring, SilentWindowReadsMinusInfinityUntilTheFifthReadMakesItMinus200)
{
    auto measuring = makeMeasuring (48000.0);
    auto audio = silence (2, 48000.0, 0.5);
    feed (*measuring, audio, 512);

    // A window without energy has a loudness of minus infinity, and the hold passes it on
    // unchanged. Subtracting 1 LU would leave it infinite, so it is the floor of the decay that
    // brings the fifth read to -200. The short-term value has no decay and stays infinite.
    const double minusInfinity = -std::numeric_limits<double>::infinity();
    for (int read = 1; read <= 4; ++read)
        EXPECT_EQ (measuring->getMomentaryLoudness(), minusInfinity) << "read " << read;
    EXPECT_EQ (measuring->getMomentaryLoudness(), -200.0);
    EXPECT_EQ (measuring->getShortTermLoudness(), minusInfinity);
}

class LibraryLoudnessTest : public testing::TestWithParam<double> {};

TEST_P (LibraryLoudnessTest, LoudnessIsTheLibrarysOwnAtEvery10Ms)
{
    const double sampleRate = GetParam();
    const auto rate = static_cast<unsigned long> (sampleRate);
    // Integer division: 441 frames at 44100 Hz, but 220 rather than 220.5 at 22050 Hz.
    const int step = static_cast<int> (rate / 100);
    auto measuring = makeMeasuring (sampleRate);
    // Short-term mode includes the momentary one in this library, so a single state answers both
    // queries below. The test owns the state and releases it at the end.
    ebur128_state* library = ebur128_init (2, rate, EBUR128_MODE_S);

    // Noise whose level jumps by 26 dB every 370 ms, different in each channel.
    Channels audio = silence (2, sampleRate, 400 * step / sampleRate);
    uint32_t seed = 1;
    for (size_t i = 0; i < audio[0].size(); ++i)
    {
        const float gain = (i / static_cast<size_t> (0.37 * sampleRate)) % 2 == 0 ? 0.5f : 0.025f;
        for (auto& channel : audio)
        {
            // Unsigned arithmetic wraps, which makes this a repeatable generator. The upper 24
            // bits fit a float exactly; divided by 2^24 and shifted by 0.5 they lie from -0.5 to
            // just under 0.5 before the gain.
            seed = seed * 1664525u + 1013904223u;
            channel[i] = gain * (static_cast<float> (seed >> 8) / 16777216.0f - 0.5f);
        }
    }

    std::vector<float> interleaved (static_cast<size_t> (2 * step));
    int block = 0;
    // The callback runs after the meter has processed the block, then gives the library the same
    // frames, so both have heard the same audio when they are compared.
    feed (*measuring, audio, step, [&] {
        for (int i = 0; i < step; ++i)
            for (size_t channel = 0; channel < 2; ++channel)
                interleaved[2 * static_cast<size_t> (i) + channel] = audio[channel][static_cast<size_t> (block * step + i)];
        ebur128_add_frames_float (library, interleaved.data(), static_cast<size_t> (step));
        double shortTerm = 0.0, momentary = 0.0;
        ebur128_loudness_shortterm (library, &shortTerm);
        ebur128_loudness_momentary (library, &momentary);
        EXPECT_NEAR (measuring->getShortTermLoudness(), shortTerm, 1.0e-9) << "step " << block;
        // One momentary read per block stays inside the four-read hold, so the comparison sees the
        // measured value and not a decayed one.
        EXPECT_NEAR (measuring->getMomentaryLoudness(), momentary, 1.0e-9) << "step " << block;
        ++block;
    });
    ebur128_destroy (&library);
}

// 22050 Hz: its 10 ms is not a whole tenth of the library's 100 ms, so the library sums its windows itself.
INSTANTIATE_TEST_SUITE_P (Rates, LibraryLoudnessTest, testing::Values (22050.0, 44100.0, 48000.0, 192000.0));

// ---- block sizes -----------------------------------------------------------------------------

namespace
{
    struct BlockCase
    {
        int numChannels;
        int blockSize;
        double sampleRate;
        // 76800 frames at 48000 Hz are 160 steps of 480 and 150 blocks of 512; 56320 at 22050 Hz
        // are 256 steps of 220 and 110 blocks. A count that ended inside a step could leave the
        // two meters at different points.
        int frames; // whole 10 ms steps and whole 512-frame blocks
    };

    std::ostream& operator<< (std::ostream& out, const BlockCase& c)
    {
        return out << (c.numChannels == 1 ? "mono" : "stereo") << " in " << c.blockSize << "-frame blocks, " << c.frames
                   << " frames at " << c.sampleRate << " Hz";
    }
}

class BlockSizeTest : public testing::TestWithParam<BlockCase> {};

TEST_P (BlockSizeTest, MeasurementEqualsTheSameAudioIn512FrameBlocks)
{
    const auto c = GetParam();
    const double seconds = c.frames / c.sampleRate;
    auto audio = sine (c.numChannels, c.sampleRate, seconds, -12.0, 997.0);
    const auto tone = sine (c.numChannels, c.sampleRate, seconds, -18.0, 3100.0);
    // The second tone goes into the right channel inverted and at half level, so the two channels
    // differ and a mix-up between them would show in the RMS or the peak.
    for (size_t channel = 0; channel < audio.size(); ++channel)
        for (size_t i = 0; i < audio[channel].size(); ++i)
            audio[channel][i] += tone[channel][i] * (channel == 0 ? 1.0f : -0.5f);

    auto measured = makeMeasuring (c.sampleRate);
    auto reference = makeMeasuring (c.sampleRate);
    feed (*measured, audio, c.blockSize);
    feed (*reference, audio, 512);

    EXPECT_DOUBLE_EQ (measured->getMomentaryLoudness(), reference->getMomentaryLoudness());
    EXPECT_DOUBLE_EQ (measured->getShortTermLoudness(), reference->getShortTermLoudness());
    // Channel 1 is read for mono cases too: it got no audio in either meter, so both must report
    // the same idle value. Two RMS reads per meter stay within the hold.
    for (int channel = 0; channel < 2; ++channel)
    {
        EXPECT_DOUBLE_EQ (measured->getRmsDecibels (channel), reference->getRmsDecibels (channel)) << "channel " << channel;
        EXPECT_DOUBLE_EQ (measured->getPeakDecibels (channel), reference->getPeakDecibels (channel)) << "channel " << channel;
    }
}

INSTANTIATE_TEST_SUITE_P (Blocks, BlockSizeTest, testing::Values (
    BlockCase { 2, 76800, 48000.0, 76800 },   // 4.7 interleave buffers of stereo frames in one block
    BlockCase { 1, 76800, 48000.0, 76800 },   // 2.3 interleave buffers of mono frames
    BlockCase { 2, 32, 48000.0, 76800 },      // small blocks share one loudness step per 10 ms
    BlockCase { 1, 32, 48000.0, 76800 },
    BlockCase { 2, 56320, 22050.0, 56320 },   // the library sums its own windows at this rate
    BlockCase { 2, 32, 22050.0, 56320 }));

// ---- RMS -------------------------------------------------------------------------------------

class FullScaleRmsTest : public testing::TestWithParam<double> {};

TEST_P (FullScaleRmsTest, FullScaleSineSettlesNearMinus3Db)
{
    const double sampleRate = GetParam();
    auto measuring = makeMeasuring (sampleRate);
    // 2 s are ten time constants, so the onset has died away. The RMS of a full-scale sine is 1 /
    // sqrt (2), or -3.0103 dB, and the tolerance leaves room for ripple.
    auto audio = sine (2, sampleRate, 2.0, 0.0);
    feed (*measuring, audio, 512);

    EXPECT_NEAR (measuring->getRmsDecibels (0), -3.0103, 0.02);
    EXPECT_NEAR (measuring->getRmsDecibels (1), -3.0103, 0.02);
}

INSTANTIATE_TEST_SUITE_P (Rates, FullScaleRmsTest, testing::Values (8000.0, 44100.0, 192000.0));

class RmsOnsetTest : public testing::TestWithParam<double> {};

TEST_P (RmsOnsetTest, OnsetAfterSilenceNeverReadsAboveTheTrueRmsAndSettlesInOneSecond)
{
    const double rmsDb = GetParam();
    // A sine peaks 3.01 dB above its RMS, so a case of -23 dB needs a peak of about -19.99 dB.
    const double peakDb = rmsDb + 20.0 * std::log10 (std::sqrt (2.0));
    auto measuring = makeMeasuring (44100.0);
    auto quiet = silence (2, 44100.0, 1.0);
    feed (*measuring, quiet, 512);

    auto audio = sine (2, 44100.0, 3.0, peakDb);
    int block = 0;
    // Reading once per block keeps every reading inside the hold, so a fall could not hide an
    // overshoot.
    feed (*measuring, audio, 64, [&] {
        const double reading = measuring->getRmsDecibels (0);
        EXPECT_LE (reading, rmsDb + 0.01) << "block " << block;
        // First true at block 690, since 690 * 64 = 44160.
        if (block * 64 >= 44100) // five time constants after the onset
        {
            EXPECT_NEAR (reading, rmsDb, 0.05) << "block " << block;
        }
        ++block;
    });
}

INSTANTIATE_TEST_SUITE_P (Levels, RmsOnsetTest, testing::Values (-3.0103, -23.0, -43.0));

TEST (QMMeasuring, RmsHoldsFourReadsThenFallsTenPercentPerReadToTheFloor)
{
    auto measuring = makeMeasuring (48000.0);
    auto audio = sine (2, 48000.0, 1.0, 0.0);
    feed (*measuring, audio, 512);

    const double level = measuring->getRmsDecibels (0);
    for (int read = 2; read <= 4; ++read)
        EXPECT_EQ (measuring->getRmsDecibels (0), level) << "read " << read;

    double previous = level;
    int reads = 4;
    // The limit of 1000 reads ends the loop if the floor is never reached, and the checks after it
    // then fail instead of the test hanging.
    while (previous > -100.0 && reads < 1000)
    {
        const double reading = measuring->getRmsDecibels (0);
        ++reads;
        // The step that lands on the floor is cut short, so only readings above it are held to the
        // full step size.
        if (reading > -100.0)
        {
            EXPECT_NEAR (reading - previous, rmsDecayStepDb, 1.0e-4) << "read " << reads;
        }
        previous = reading;
    }
    EXPECT_EQ (previous, -100.0);
    // From -3.01 dB there are 96.99 dB to fall at 0.915 dB per read, about 106 reads, which with
    // the four held ones makes 110.
    EXPECT_NEAR (reads, 4 + (-100.0 - level) / rmsDecayStepDb, 1.0) << "the floor lies at 0.00001";
    EXPECT_EQ (measuring->getRmsDecibels (0), -100.0);

    feedEmptyBlock (*measuring); // any block restarts the countdown with the current level
    EXPECT_EQ (measuring->getRmsDecibels (0), level);
}

TEST (QMMeasuring, EveryRmsReadDecaysBothChannels)
{
    auto measuring = makeMeasuring (48000.0);
    auto audio = sine (2, 48000.0, 1.0, 0.0);
    feed (*measuring, audio, 512);

    // The meter reads both channels each tick: two ticks hold, then each read lowers both.
    const double level = measuring->getRmsDecibels (0);
    EXPECT_EQ (measuring->getRmsDecibels (1), level);
    EXPECT_EQ (measuring->getRmsDecibels (0), level);
    EXPECT_EQ (measuring->getRmsDecibels (1), level);
    // The hold is counted over both channels together, so the four reads above used it up. The
    // fifth read lowers both channels before it returns the left one, and the sixth lowers them
    // again, leaving the right channel two steps down, about 1.83 dB, on only its third read.
    EXPECT_NEAR (measuring->getRmsDecibels (0), level + rmsDecayStepDb, 1.0e-4);
    EXPECT_NEAR (measuring->getRmsDecibels (1), level + 2.0 * rmsDecayStepDb, 1.0e-4);
}

TEST (QMMeasuring, MonoBlocksLeaveTheSecondChannelsRmsAsItWas)
{
    auto measuring = makeMeasuring (48000.0);
    auto stereo = sine (2, 48000.0, 1.0, -6.0);
    feed (*measuring, stereo, 512);
    const double left = measuring->getRmsDecibels (0);
    const double right = measuring->getRmsDecibels (1);

    auto mono = silence (1, 48000.0, 0.5);
    feed (*measuring, mono, 512);
    // A mean square that shrinks by e^-2.5 loses 10.9 dB, so the bound of 10 dB leaves a small
    // margin.
    EXPECT_LT (measuring->getRmsDecibels (0), left - 10.0); // 2.5 time constants of silence
    // Exact equality works because the mono blocks restarted the hold and this is only the second
    // read since.
    EXPECT_EQ (measuring->getRmsDecibels (1), right);
}

// ---- peak ------------------------------------------------------------------------------------

namespace
{
    struct PeakCase
    {
        float sample;
        double expectedDb;
    };

    std::ostream& operator<< (std::ostream& out, const PeakCase& c)
    {
        return out << "sample " << c.sample << ", peak " << c.expectedDb << " dB";
    }
}

class PeakTest : public testing::TestWithParam<PeakCase> {};

TEST_P (PeakTest, PeakIsTakenByItsReadThenReadsMinus100)
{
    const auto c = GetParam();
    auto measuring = makeMeasuring (48000.0);
    // 480 frames, so the whole signal fits in one block and sample 100 lies inside it.
    auto audio = silence (2, 48000.0, 0.01);
    audio[0][100] = c.sample;

    feed (*measuring, audio, 512);
    EXPECT_NEAR (measuring->getPeakDecibels (0), c.expectedDb, 1.0e-4);
    // The first read took the peak, and without a new block there is nothing left but the floor.
    // Channel 1 held only zeros.
    EXPECT_EQ (measuring->getPeakDecibels (0), -100.0);
    EXPECT_EQ (measuring->getPeakDecibels (1), -100.0);

    feed (*measuring, audio, 512); // new audio raises it again
    EXPECT_NEAR (measuring->getPeakDecibels (0), c.expectedDb, 1.0e-4);
}

INSTANTIATE_TEST_SUITE_P (Levels, PeakTest, testing::Values (
    PeakCase { 1.0f, 0.0 },
    PeakCase { -0.5f, -6.0206 },
    PeakCase { 2.0f, 6.0206 },
    PeakCase { 0.00001f, -100.0 },   // at the floor
    PeakCase { 0.0000101f, -99.9136 }));

TEST (QMMeasuring, PeaksOfSeveralBlocksBetweenReadsGiveTheirMaximum)
{
    auto measuring = makeMeasuring (48000.0);
    auto loud = silence (2, 48000.0, 0.01);
    auto soft = silence (2, 48000.0, 0.01);
    loud[1][7] = 0.5f;
    soft[1][7] = 0.25f;
    // The louder block comes first on purpose: a meter that kept only the latest block's peak
    // would read -12.04 dB.
    feed (*measuring, loud, 512);
    feed (*measuring, soft, 512);
    EXPECT_NEAR (measuring->getPeakDecibels (1), -6.0206, 1.0e-4);
}

// ---- unsound input and library failures ------------------------------------------------------

class NonFiniteSampleTest : public testing::TestWithParam<float> {};

TEST_P (NonFiniteSampleTest, ReadsAsAnOverOnceAndLeavesTheAveragesSound)
{
    auto measuring = makeMeasuring (48000.0);
    auto audio = sine (2, 48000.0, 1.0, -20.0);
    feed (*measuring, audio, 512);
    const double rms = measuring->getRmsDecibels (0);
    const double momentary = measuring->getMomentaryLoudness();
    // Takes the peak of the good audio, so the infinity read below can come only from the bad
    // block.
    measuring->getPeakDecibels (0);

    // Exactly one block long, with the bad sample at a different position in each channel.
    auto bad = sine (2, 48000.0, 512.0 / 48000.0, -20.0);
    bad[0][10] = GetParam();
    bad[1][20] = GetParam();
    feed (*measuring, bad, 512);
    for (int channel = 0; channel < 2; ++channel)
    {
        // NaN and both infinities all read as positive infinity. Channel 1 still shows it after
        // channel 0 was read twice, so a read takes only its own channel's peak.
        EXPECT_EQ (measuring->getPeakDecibels (channel), std::numeric_limits<double>::infinity());
        EXPECT_EQ (measuring->getPeakDecibels (channel), -100.0);
    }
    // A NaN let into a running average or recursive filter would stay there, since each new value
    // is computed from the previous one. The tolerance covers the small change made by the bad
    // block.
    EXPECT_NEAR (measuring->getRmsDecibels (0), rms, 0.1);
    EXPECT_NEAR (measuring->getMomentaryLoudness(), momentary, 0.5);

    // Another second moves the bad block out of the 400 ms momentary window, hence the tighter
    // tolerance. The 3 s short-term window still contains it, so that value is only checked for
    // being finite.
    feed (*measuring, audio, 512);
    EXPECT_NEAR (measuring->getPeakDecibels (1), -20.0, 0.01);
    EXPECT_NEAR (measuring->getRmsDecibels (1), rms, 0.05);
    EXPECT_NEAR (measuring->getMomentaryLoudness(), momentary, 0.1);
    EXPECT_TRUE (std::isfinite (measuring->getShortTermLoudness()));
}

INSTANTIATE_TEST_SUITE_P (Samples, NonFiniteSampleTest, testing::Values (
    std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()));

TEST (QMMeasuring, RateTheLibraryRefusesLeavesTheLoudnessAtMinus200AndLevelsWorking)
{
    auto measuring = makeMeasuring (0.0);
    // The audio is generated at 48000 Hz whatever rate the meter was given, because a sine at a
    // rate of 0 would have no frames.
    auto audio = sine (2, 48000.0, 0.5, -6.0);
    feed (*measuring, audio, 512);
    EXPECT_EQ (measuring->getMomentaryLoudness(), -200.0);
    EXPECT_EQ (measuring->getShortTermLoudness(), -200.0);
    EXPECT_NEAR (measuring->getPeakDecibels (0), -6.0, 0.01);
    EXPECT_TRUE (std::isfinite (measuring->getRmsDecibels (0)));

    measuring->setSampleRate (48000.0); // a usable rate brings the loudness back
    feed (*measuring, audio, 512);
    EXPECT_TRUE (std::isfinite (measuring->getMomentaryLoudness()));

    measuring->setSampleRate (-1.0); // and an unusable one takes it away again
    auto mono = sine (1, 48000.0, 0.5, -6.0);
    feed (*measuring, mono, 512);
    EXPECT_EQ (measuring->getMomentaryLoudness(), -200.0);
    EXPECT_TRUE (std::isfinite (measuring->getRmsDecibels (0)));
}

TEST (QMMeasuring, BlockWithoutChannelsCountsAsAnEmptyBlock)
{
    auto measuring = makeMeasuring (48000.0);
    auto audio = sine (2, 48000.0, 1.0, -6.0);
    feed (*measuring, audio, 512);
    const double level = measuring->getRmsDecibels (0);
    // With the read above these make eleven, so seven of them decay and the reading is well below
    // level before the blocks without channels arrive.
    for (int read = 0; read < 10; ++read)
        measuring->getRmsDecibels (0);

    float* pointers[2] = { audio[0].data(), audio[1].data() };
    // Both calls claim 512 frames, one with no channel array and one with a channel count of 0.
    // Each has to restart the hold without touching the averages, so the exact level returns.
    measuring->process (nullptr, 2, 512);
    measuring->process (pointers, 0, 512);
    EXPECT_EQ (measuring->getRmsDecibels (0), level);
    // The peak of the first feed is still waiting: neither the RMS reads nor the blocks without
    // channels have taken it.
    EXPECT_NEAR (measuring->getPeakDecibels (0), -6.0, 0.01);
}

// ---- threads ---------------------------------------------------------------------------------

TEST (QMMeasuring, ReaderAndWriterOnTwoThreadsLoseNoPeak)
{
    auto measuring = makeMeasuring (48000.0);
    constexpr int spikes = 2000;
    // The quiet level is -60 dB and the spike exactly 0 dB, so the reader can recognise a spike by
    // comparing with 0.0.
    std::vector<float> quiet (32, 0.001f), spike (32, 0.001f);
    spike[5] = 1.0f;

    std::atomic<int> readsDone { 0 };
    std::atomic<bool> writing { true };
    int fullScaleReads = 0;

    std::thread reader ([&] {
        auto readAll = [&] {
            if (measuring->getPeakDecibels (0) == 0.0)
                ++fullScaleReads;
            measuring->getRmsDecibels (0);
            measuring->getMomentaryLoudness();
            measuring->getShortTermLoudness();
            // Counts only after all four reads; the release pairs with the writer's acquire, so a
            // count the writer sees means those reads are finished.
            readsDone.fetch_add (1, std::memory_order_release);
        };
        while (writing.load (std::memory_order_acquire))
            readAll();
        // One more pass after the writer has stopped picks up anything still waiting.
        readAll();
    });

    // Each spike is followed by quiet blocks until the reader has surely taken it: every spike
    // must then appear in exactly one read.
    for (int n = 0; n < spikes; ++n)
    {
        float* spikeBlock[2] = { spike.data(), spike.data() };
        measuring->process (spikeBlock, 2, 32);
        const int readsBefore = readsDone.load (std::memory_order_acquire);
        // Waits for two more passes, because the first to finish may have read the peak just
        // before the spike arrived, while the second must have started after it. The quiet blocks
        // keep the writer updating the peak meanwhile: overwriting the spike would lose it, and
        // undoing the reader's reset would count it twice.
        while (readsDone.load (std::memory_order_acquire) < readsBefore + 2)
        {
            float* quietBlock[2] = { quiet.data(), quiet.data() };
            measuring->process (quietBlock, 2, 32);
            std::this_thread::yield();
        }
    }
    writing.store (false, std::memory_order_release);
    // fullScaleReads is a plain int written by the reader, so it may be read here only after the
    // join.
    reader.join();

    EXPECT_EQ (fullScaleReads, spikes);
}

TEST (QMMeasuring, EachStereoChannelIsLevelledExactlyAsTheSameChannelAlone)
{
    // Stereo runs the two channels side by side, mono one at a time: the same values to the bit,
    // non-finite samples included.
    auto stereo = makeMeasuring (44100.0);
    auto mono = makeMeasuring (44100.0);
    auto audio = sine (2, 44100.0, 0.5, -12.0, 1234.0);
    audio[1] = audio[0];
    audio[0][300] = audio[1][300] = std::numeric_limits<float>::quiet_NaN();
    audio[0][301] = audio[1][301] = -0.0f;
    // Copied after the NaN and the negative zero are planted, so the mono meter gets the same
    // special samples.
    auto single = audio;
    single.resize (1);
    auto clean = sine (2, 44100.0, 0.25, -3.0, 345.0);
    clean[1] = clean[0];
    auto cleanSingle = clean;
    cleanSingle.resize (1);
    // Both signals run through the same two meters, so averages that differed after the NaN would
    // still show in the second pass. The first pass has an infinite peak, which would hide a
    // difference in peak values; the second gives a finite one.
    for (auto* blocks : { &audio, &clean })
    {
        feed (*stereo, *blocks, 100);
        feed (*mono, blocks == &audio ? single : cleanSingle, 100);
        const double rms = mono->getRmsDecibels (0);
        const double peak = mono->getPeakDecibels (0);
        for (int channel = 0; channel < 2; ++channel)
        {
            EXPECT_EQ (stereo->getRmsDecibels (channel), rms);
            EXPECT_EQ (stereo->getPeakDecibels (channel), peak);
        }
    }
}
