/*
 * Checks the built-in global presets first as bytes, then by ear in numbers. An entry's category
 * and index select an embedded stream, which is restored into a new processor before that is
 * prepared; the processor renders a fixed input, and energies, spectra and peaks of the result are
 * compared in decibels. The first tests cover size, round trip, distinctness and the limiter's
 * ceiling, the later table of claims what each line says a preset does. Renders are kept in static
 * maps and shared between tests, so callers must copy one before changing it. Energies are plain
 * sums, which compare only between buffers of equal length.
 */
#include "ButterworthBiquad.h"
#include "DemoSignal.h"
#include "GlobalPresetCatalogue.h"
#include "Limiter.h"
#include "ProcessorTestSupport.h"
#include "StateStreamSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <map>
#include <numbers>
#include <ostream>
#include <string>

using namespace StateStreamSupport;

// The 37 built-in global presets applied as the editor applies them: their stream handed to the
// processor's state reader.
namespace
{
    constexpr double sampleRate = 44100.0;
    // Two seconds, 88200 frames; without the first 22050 the measures have 66150 frames, one and a
    // half seconds.
    constexpr int renderLength = 2 * 44100;
    /** The measures skip the first half second, in which the compressors and ramps settle. */
    constexpr int settledFrom = 44100 / 2;

    // A position in the catalogue's tables, without any check of its range. A value-initialised
    // entry is 0, 0, the catalogue's first.
    struct Entry
    {
        int category;
        int index;

        std::string name() const
        {
            return std::string (GlobalPresets::globalPresetDisplayNames[static_cast<size_t> (category)][static_cast<size_t> (index)]);
        }
    };

    // Google Test finds this overload when it prints a parameter, so a failure names the preset
    // and not its bytes.
    std::ostream& operator<< (std::ostream& out, const Entry& entry)
    {
        return out << GlobalPresets::globalPresetCategories[static_cast<size_t> (entry.category)] << " / " << entry.name();
    }

    // Category by category, in catalogue order. The per-preset tests are instantiated from this
    // list too, so a new catalogue entry is tested without a change here.
    std::vector<Entry> allEntries()
    {
        std::vector<Entry> entries;
        for (int c = 0; c < GlobalPresets::numCategories; ++c)
            for (int i = 0; i < GlobalPresets::globalPresetCounts[static_cast<size_t> (c)]; ++i)
                entries.push_back ({ c, i });
        return entries;
    }

    // Names are compared exactly, and the first match wins.
    Entry entryNamed (std::string_view name)
    {
        for (const auto& entry : allEntries())
            if (entry.name() == name)
                return entry;
        // Marks the running test as failed without ending it; the caller goes on with entry 0, 0,
        // so what it measures after this means nothing.
        ADD_FAILURE() << "no preset " << name;
        return {};
    }

    Bytes streamOf (const Entry& entry)
    {
        int numBytes = 0;
        const auto* data = reinterpret_cast<const std::uint8_t*> (
            BinaryData::getNamedResource (GlobalPresets::resourceName (entry.category, entry.index).c_str(), numBytes));
        // A missing resource becomes an empty stream, which the size assertion of the restoring
        // test then catches.
        return data == nullptr ? Bytes() : Bytes (data, data + numBytes);
    }

    /** The signal through a new processor that took the preset before playing, as a host restores a session. */
    juce::AudioBuffer<float> render (const Entry& entry, const juce::AudioBuffer<float>& input)
    {
        MasteringAudioProcessor processor;
        // The order is part of the test: the state is in place when prepare sets the processor up,
        // so the render begins with the preset's values and not with a change to them.
        restore (processor, streamOf (entry));
        processor_test::prepare (processor, sampleRate, input.getNumChannels());
        return processor_test::render (processor, input);
    }

    /** The tones of the test mix, falling in level towards the top as in music; whole numbers of
        hertz, so that a second holds whole periods of each, and no one a harmonic of another. */
    struct Tone
    {
        double frequency;
        // The peak before mixInput halves the sum.
        double amplitude;
    };
    // The amplitudes add up to 0.82. After the halving in mixInput no sample can exceed 0.41,
    // which is -7.7 dBFS, even if all the tones peaked at once.
    constexpr Tone mixTones[] = { { 53.0, 0.25 }, { 131.0, 0.22 }, { 317.0, 0.12 }, { 829.0, 0.08 },
                                  { 2459.0, 0.06 }, { 5309.0, 0.04 }, { 10691.0, 0.03 }, { 15107.0, 0.02 } };

    /** A steady mix at a level with headroom (peaks below -7 dBFS): the tones, each a little apart
        in phase between the channels so that the mix has width. */
    const juce::AudioBuffer<float>& mixInput()
    {
        // Built on the first call and shared from then on.
        static const auto input = []
        {
            juce::AudioBuffer<float> buffer (2, renderLength);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < renderLength; ++i)
                {
                    double sum = 0.0;
                    // The left channel has phase 0 and the right one 0.7 radians for each tone.
                    // Side against mid is then the squared tangent of 0.35, about -8.7 dB: enough
                    // width for a preset to widen or narrow.
                    for (const auto& tone : mixTones)
                        sum += tone.amplitude * std::sin (2.0 * std::numbers::pi * tone.frequency * i / sampleRate + 0.7 * c);
                    buffer.setSample (c, i, static_cast<float> (0.5 * sum));
                }
            return buffer;
        }();
        return input;
    }

    /** Each preset's render of the mix, made once for all the tests that compare them. */
    const juce::AudioBuffer<float>& mixRender (const Entry& entry)
    {
        static std::map<std::pair<int, int>, juce::AudioBuffer<float>> renders;
        const auto key = std::pair { entry.category, entry.index };
        // Asks before rendering, because the arguments of emplace are evaluated even when the key
        // exists. A map leaves its elements in place as it grows, so references from earlier calls
        // stay valid while a test holds two of them.
        if (! renders.contains (key))
            renders.emplace (key, render (entry, mixInput()));
        return renders.at (key);
    }

    // A sum of squares from the settled part on, not divided by the length. A buffer of 22050
    // frames or fewer gives 0.
    double energy (const juce::AudioBuffer<float>& buffer, int channel)
    {
        double sum = 0.0;
        // The cast comes before the product, so the squares are formed and summed in double
        // precision.
        for (int i = settledFrom; i < buffer.getNumSamples(); ++i)
            sum += static_cast<double> (buffer.getSample (channel, i)) * buffer.getSample (channel, i);
        return sum;
    }

    double energy (const juce::AudioBuffer<float>& buffer)
    {
        double sum = 0.0;
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            sum += energy (buffer, c);
        return sum;
    }

    // The factor is 10 and not 20 because the argument is a ratio of energies: twice the energy is
    // 3 dB, a ten-thousandth is -40 dB. A ratio of 0 gives minus infinity.
    double decibels (double energyRatio)
    {
        return 10.0 * std::log10 (energyRatio);
    }

    /** The side signal's energy against the mid signal's. */
    double widthDb (const juce::AudioBuffer<float>& output)
    {
        // Needs two channels. Neither sum nor difference is halved, as the factor would cancel in
        // the ratio. Left 1 and right 0.5 give mid 1.5 and side 0.5, a ratio of 1/9 or -9.5 dB;
        // equal channels have no side and give minus infinity.
        juce::AudioBuffer<float> midSide (2, output.getNumSamples());
        for (int i = 0; i < output.getNumSamples(); ++i)
        {
            midSide.setSample (0, i, output.getSample (0, i) + output.getSample (1, i));
            midSide.setSample (1, i, output.getSample (0, i) - output.getSample (1, i));
        }
        return decibels (energy (midSide, 1) / energy (midSide, 0));
    }

    /** The share of a tone's output that is not the tone: harmonics and intermodulation. */
    double residualDb (const juce::AudioBuffer<float>& output, double frequency)
    {
        // The least-squares fit of a sine and a cosine at the tone's frequency, over whole periods.
        const int periods = static_cast<int> ((output.getNumSamples() - settledFrom) * frequency / sampleRate);
        // Cuts the range to whole periods, over which sine and cosine are orthogonal. For 80 Hz
        // and a buffer of 110250 frames, 88200 are settled, which is 160 periods of 551.25 frames,
        // so the end is the buffer's own.
        const int end = settledFrom + static_cast<int> (periods * sampleRate / frequency);
        double residual = 0.0;
        double total = 0.0;
        for (int c = 0; c < output.getNumChannels(); ++c)
        {
            // Fitted for each channel by itself, since a preset may give the two different gains
            // and phases. The sine and cosine together take up any phase, so the processor's
            // latency does not count as distortion.
            double sine = 0.0;
            double cosine = 0.0;
            for (int i = settledFrom; i < end; ++i)
            {
                const double phase = 2.0 * std::numbers::pi * frequency * i / sampleRate;
                sine += output.getSample (c, i) * std::sin (phase);
                cosine += output.getSample (c, i) * std::cos (phase);
            }
            // A squared sine summed over n frames of whole periods is n / 2, so 2 / n turns the
            // correlation into the amplitude.
            sine *= 2.0 / (end - settledFrom);
            cosine *= 2.0 / (end - settledFrom);
            for (int i = settledFrom; i < end; ++i)
            {
                const double phase = 2.0 * std::numbers::pi * frequency * i / sampleRate;
                // What is left after taking away the fitted tone. Both sums run over both
                // channels, so the result is one ratio: a tenth of the amplitude left over reads
                // -20 dB.
                const double rest = output.getSample (c, i) - sine * std::sin (phase) - cosine * std::cos (phase);
                residual += rest * rest;
                total += static_cast<double> (output.getSample (c, i)) * output.getSample (c, i);
            }
        }
        return decibels (residual / total);
    }

    // Empty: it exists to give the tests an Entry as their parameter.
    class GlobalPresetStreamTest : public testing::TestWithParam<Entry> {};
}

TEST (GlobalPresetStreams, EveryCatalogueEntryIsAnEmbeddedStreamOfFourHundredAndSixtyBytes)
{
    for (int c = 0; c < GlobalPresets::numCategories; ++c)
        for (int i = 0; i < GlobalPresets::globalPresetCounts[static_cast<size_t> (c)]; ++i)
        {
            const auto name = GlobalPresets::resourceName (c, i);
            // Starts at a size that no resource has, so a lookup that did not set it fails the
            // check below.
            int numBytes = -1;
            EXPECT_NE (BinaryData::getNamedResource (name.c_str(), numBytes), nullptr) << name;
            EXPECT_EQ (numBytes, 460) << name;
        }

    // Set to -1 again, so that the expected 0 can come only from the failed lookup.
    int numBytes = -1;
    EXPECT_EQ (BinaryData::getNamedResource ("", numBytes), nullptr);
    EXPECT_EQ (numBytes, 0);
}

TEST (GlobalPresetStreams, DefaultIsWhatANewProcessorWrites)
{
    MasteringAudioProcessor processor;
    auto written = stateOf (processor);
    // Drops what the processor writes after the preset's part, the 16 bytes of editor values that
    // the restoring test below looks at.
    written.resize (460);
    // Entry 0, 0 is the catalogue's default, so choosing it must amount to a fresh start; a
    // changed parameter default in the processor shows up here.
    EXPECT_EQ (streamOf ({ 0, 0 }), written);
}

TEST (GlobalPresetStreams, AllDiffer)
{
    const auto entries = allEntries();
    // Starts after a, so each pair is compared once and no stream with itself: 37 entries make 666
    // pairs. Two missing resources would be equal empty streams and fail too.
    for (size_t a = 0; a < entries.size(); ++a)
        for (size_t b = a + 1; b < entries.size(); ++b)
            EXPECT_NE (streamOf (entries[a]), streamOf (entries[b])) << entries[a] << " and " << entries[b];
}

TEST (GlobalPresetStreams, EachSoundsDifferentFromEveryOther)
{
    const auto entries = allEntries();
    for (size_t a = 0; a < entries.size(); ++a)
        for (size_t b = a + 1; b < entries.size(); ++b)
        {
            // A copy, because mixRender returns the shared render, which the subtraction would
            // otherwise change for later tests.
            juce::AudioBuffer<float> difference (mixRender (entries[a]));
            for (int c = 0; c < 2; ++c)
                difference.addFrom (c, 0, mixRender (entries[b]), c, 0, renderLength, -1.0f);
            // At least 1/100 of the signal's level (-40 dB) apart.
            EXPECT_GT (decibels (energy (difference) / energy (mixRender (entries[a]))), -40.0) << entries[a] << " and " << entries[b];
        }
}

// A preset's stream ends before the editor values, so restoring it has to leave those as a new
// processor has them, while everything before them comes back byte for byte.
TEST_P (GlobalPresetStreamTest, RestoresToItselfWithoutTouchingTheEditorValues)
{
    const auto stream = streamOf (GetParam());
    // Fatal, unlike the checks further down: with a stream of another size the split at byte 460
    // would compare the wrong parts.
    ASSERT_EQ (stream.size(), 460u);

    MasteringAudioProcessor processor;
    restore (processor, stream);
    const auto written = stateOf (processor);

    EXPECT_TRUE (isValidState (written));
    EXPECT_EQ (Bytes (written.begin(), written.begin() + 460), stream);
    // A new processor's editor values: global preset 0, 0, not modified, large window.
    EXPECT_EQ (Bytes (written.begin() + 460, written.end()), Bytes (16, 0));
}

TEST_P (GlobalPresetStreamTest, KeepsTheLimitersCeilingOnAHotFiniteOutput)
{
    // A mix well over full scale: every preset's limiter has to work.
    const auto input = processor_test::music (2, renderLength, sampleRate, 2.0f);
    // Set up by hand and not through render, since the processor is asked for its limiter's
    // parameter afterwards.
    MasteringAudioProcessor processor;
    restore (processor, streamOf (GetParam()));
    processor_test::prepare (processor, sampleRate, 2);
    const auto output = processor_test::render (processor, input);

    const auto& limiterThreshold = processor.getStage (processor_test::limiterStage).getParameterSpec (Limiter::thresholdIndex);
    // The stage parameter is turned into decibels by the limiter's own specification, so the
    // ceiling tested is the one the preset has set.
    const float ceilingDb = limiterThreshold.toReal (processor.getStageParameter (processor_test::limiterStage, Limiter::thresholdIndex));
    // Pins the preset's value itself; otherwise a preset with a higher threshold would just raise
    // the limit it is tested against.
    EXPECT_NEAR (ceilingDb, -0.1f, 0.001f);
    // The ceiling as the stage computes it in float may be passed by a few millionths of a decibel.
    const float allowed = std::pow (10.0f, (ceilingDb + 0.0001f) / 20.0f);

    // Checked apart from the peak, because a peak found by comparisons can pass over a NaN.
    EXPECT_EQ (countNonFinite (output), 0);
    // From frame 0 and not from the settled part: the ceiling holds from the first sample. At -0.1
    // dB the allowed peak is about 0.9886.
    for (int c = 0; c < 2; ++c)
        EXPECT_LE (processor_test::peakOf (output, c, 0, renderLength), allowed) << "channel " << c;
    // Silence would satisfy the ceiling, so the peak must also come within 6 dB of it.
    EXPECT_GT (processor_test::peakOf (output, 0, 0, renderLength), 0.5f * allowed) << "the output is not silent";
}

INSTANTIATE_TEST_SUITE_P (Catalogue, GlobalPresetStreamTest, testing::ValuesIn (allEntries()),
                          [] (const testing::TestParamInfo<Entry>& entryInfo)
                          {
                              // Google Test accepts letters, digits and underscores in a test
                              // name, so "Open Top MB" becomes "OpenTopMB". The category in front
                              // keeps equal names in two categories apart and is used unfiltered,
                              // so it must itself fit those rules.
                              auto name = juce::String (entryInfo.param.name()).retainCharacters ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
                              return (juce::String (GlobalPresets::globalPresetCategories[static_cast<size_t> (entryInfo.param.category)].data()) + "_" + name).toStdString();
                          });

// Every measurable claim of every preset's line, on the demo piece and on pink noise: a band's
// tilt against 250 Hz to 2 kHz, width, loudness, crest, ducking and distortion, each as the
// change from the input, against the input or against another preset.
namespace
{
    // Two and a half seconds, 110250 frames. Two seconds remain after the settling, which is eight
    // blocks for the crest and 100 frames for the ducking.
    constexpr int claimLength = 5 * 44100 / 2;

    // The mix of tones is renderLength long and the other three claimLength, so a render is
    // compared with its own signal's input and never across signals.
    enum class Signal { tones, demo, pink, bassTone };

    const char* signalName (Signal signal)
    {
        // The last branch takes whatever is left. A new signal has to be added here and in
        // claimInput, or it passes for the 80 Hz tone.
        return signal == Signal::tones ? "the mix of tones" : signal == Signal::demo ? "the demo piece"
             : signal == Signal::pink ? "pink noise" : "an 80 Hz tone";
    }

    /** Pink noise by Voss-McCartney rows, the two channels sharing most of it so that the noise has
        a centre and some width; seeded, so always the same, at about -20 dBFS. */
    juce::AudioBuffer<float> pinkNoise()
    {
        // The fixed seed makes the draws repeatable, but so does their order: changing the order
        // of the loops below gives another noise and shifts the measured values.
        juce::Random random (4242);
        // The row redrawn at frame i is the number of trailing zero bits of i + 1: any odd i + 1
        // picks row 0, 12 picks row 2 and 8 picks row 3. At i + 1 = 65536 that would be row 16,
        // one past the end, hence the cap at 15.
        constexpr int rows = 16;
        // Three independent sources: the first goes to both channels, the second to the left and
        // the third to the right.
        std::array<std::array<float, rows>, 3> values {};
        juce::AudioBuffer<float> buffer (2, claimLength);
        for (int i = 0; i < claimLength; ++i)
        {
            // Row r changes every 2^r samples: together a spectrum falling 3 dB an octave.
            const int row = std::min (rows - 1, juce::findHighestSetBit (static_cast<uint32_t> ((i ^ (i + 1)) & (i + 1))));
            std::array<float, 3> sums {};
            for (size_t v = 0; v < values.size(); ++v)
            {
                // One value of each source changes per frame; the other rows hold theirs, which is
                // where the low frequencies come from.
                values[v][static_cast<size_t> (row)] = random.nextFloat() * 2.0f - 1.0f;
                for (float x : values[v])
                    sums[v] += x;
            }
            // The channels differ only in the part weighted 0.4, which puts the side about 11 dB
            // below the mid. The largest possible sample is 0.03 * 16 * 1.4 = 0.67, so the noise
            // cannot clip.
            buffer.setSample (0, i, 0.03f * (sums[0] + 0.4f * sums[1]));
            buffer.setSample (1, i, 0.03f * (sums[0] + 0.4f * sums[2]));
        }
        return buffer;
    }

    const juce::AudioBuffer<float>& claimInput (Signal signal)
    {
        // All three signals are made on the first call, whichever one is asked for, and kept for
        // the rest of the run.
        static const auto demo = DemoSignal::make (sampleRate, static_cast<double> (claimLength) / sampleRate);
        static const auto pink = pinkNoise();
        static const auto tone = processor_test::sine (2, claimLength, sampleRate, 80.0, 0.25f);
        return signal == Signal::tones ? mixInput() : signal == Signal::demo ? demo : signal == Signal::pink ? pink : tone;
    }

    /** A preset's render, its latency taken off so that output frame i answers input frame i. */
    const juce::AudioBuffer<float>& claimRender (const Entry& entry, Signal signal)
    {
        // The mix of tones is only measured in energies, which the latency leaves alone.
        if (signal == Signal::tones)
            return mixRender (entry);
        // The signal is part of the key, since one preset is rendered on several of them.
        static std::map<std::tuple<int, int, Signal>, juce::AudioBuffer<float>> renders;
        const auto key = std::tuple { entry.category, entry.index, signal };
        if (! renders.contains (key))
        {
            MasteringAudioProcessor processor;
            restore (processor, streamOf (entry));
            processor_test::prepare (processor, sampleRate, 2);
            // Read after restoring and preparing, when the processor is set up as it will render.
            const int latency = processor.getLatencySamples();
            const auto& input = claimInput (signal);
            // The silence at the end pushes out the frames that the latency holds back. With a
            // latency of 100 the render is 110350 frames long and frames 100 to 110349 are kept,
            // again 110250. Without it the last frames of the answer would be missing.
            juce::AudioBuffer<float> padded (2, claimLength + latency);
            padded.clear();
            for (int c = 0; c < 2; ++c)
                padded.copyFrom (c, 0, input, c, 0, claimLength);
            const auto output = processor_test::render (processor, padded);
            juce::AudioBuffer<float> aligned (2, claimLength);
            for (int c = 0; c < 2; ++c)
                aligned.copyFrom (c, 0, output, c, latency, claimLength);
            renders.emplace (key, std::move (aligned));
        }
        return renders.at (key);
    }

    /** The power spectrum of the settled signal, both channels, averaged over Hann-windowed pieces. */
    std::vector<double> powerSpectrum (const juce::AudioBuffer<float>& buffer)
    {
        // A power of two, as the transform below needs. It gives bins 10.8 Hz apart at 44100 Hz.
        constexpr int size = 4096;
        // Half the size: the input is real, so the upper bins mirror the lower ones. The pieces
        // are summed and not divided by their number, which cancels when buffers of equal length
        // are compared.
        std::vector<double> power (size / 2, 0.0);
        std::vector<std::complex<double>> bins (size);
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int start = settledFrom; start + size <= buffer.getNumSamples(); start += size / 2)
            {
                // Pieces start half a size apart, where two neighbouring Hann windows add up to 1,
                // so the frames in between count evenly. A rest too short for a whole piece is
                // left out.
                for (int i = 0; i < size; ++i)
                    bins[static_cast<size_t> (i)] = buffer.getSample (c, start + i) * 0.5 * (1.0 - std::cos (2.0 * std::numbers::pi * i / size));
                // An in-place radix-2 transform: bit reversal, then the butterflies.
                for (int i = 1, j = 0; i < size; ++i)
                {
                    // Adds 1 to j from the top bit downwards, carrying to the right, so that j is
                    // i with its 12 bits reversed: i = 1 gives 2048, i = 2 gives 1024, i = 3 gives
                    // 3072.
                    int bit = size >> 1;
                    for (; (j & bit) != 0; bit >>= 1)
                        j ^= bit;
                    j ^= bit;
                    // Swaps a pair when its smaller index comes by; without the condition the
                    // second visit would swap it back.
                    if (i < j)
                        std::swap (bins[static_cast<size_t> (i)], bins[static_cast<size_t> (j)]);
                }
                for (int length = 2; length <= size; length <<= 1)
                {
                    // The turn between neighbouring butterflies: a half turn for length 2, a
                    // quarter turn for length 4. The minus sign makes it the forward transform.
                    const auto step = std::polar (1.0, -2.0 * std::numbers::pi / length);
                    for (int i = 0; i < size; i += length)
                    {
                        std::complex<double> w = 1.0;
                        for (int k = 0; k < length / 2; ++k, w *= step)
                        {
                            auto& a = bins[static_cast<size_t> (i + k)];
                            auto& b = bins[static_cast<size_t> (i + k + length / 2)];
                            // Kept in a variable because b is overwritten next, and b has to be
                            // written before a changes, as both results need the old a.
                            const auto t = b * w;
                            b = a - t;
                            a += t;
                        }
                    }
                }
                for (size_t k = 0; k < power.size(); ++k)
                    power[k] += std::norm (bins[k]);
            }
        return power;
    }

    double bandEnergy (const std::vector<double>& power, double lowestHz, double highestHz)
    {
        // The vector holds half of the transform's bins, so twice its size is the transform's
        // length: 44100 / 4096 = 10.77 Hz.
        const double binHz = sampleRate / (2.0 * static_cast<double> (power.size()));
        double sum = 0.0;
        // Bin 0, the constant part, is left out. The lower edge belongs to the band and the upper
        // one does not, so bands that meet share no bin: 20 to 120 Hz takes bins 2 to 11, at 21.5
        // to 118.4 Hz.
        for (size_t k = 1; k < power.size(); ++k)
            if (static_cast<double> (k) * binHz >= lowestHz && static_cast<double> (k) * binHz < highestHz)
                sum += power[k];
        return sum;
    }

    /** How much a band was raised, against 250 Hz to 2 kHz: the change of tone colour. */
    template <int lowestHz, int highestHz>
    double tiltDb (const juce::AudioBuffer<float>& output, const juce::AudioBuffer<float>& input)
    {
        // An overall gain raises both terms alike and cancels: a band up 5 dB with the middle up 3
        // dB gives a tilt of 2 dB. The edges are template arguments so that each band is a plain
        // function fitting Measure::read. Bands that overlap 250 Hz to 2 kHz also move the
        // reference and read lower than their own gain.
        const auto out = powerSpectrum (output);
        const auto in = powerSpectrum (input);
        return decibels (bandEnergy (out, lowestHz, highestHz) / bandEnergy (in, lowestHz, highestHz))
             - decibels (bandEnergy (out, 250.0, 2000.0) / bandEnergy (in, 250.0, 2000.0));
    }

    double loudnessChangeDb (const juce::AudioBuffer<float>& output, const juce::AudioBuffer<float>& input)
    {
        // Unweighted energy of both channels, not a loudness scale modelled on hearing.
        return decibels (energy (output) / energy (input));
    }

    double widthChangeDb (const juce::AudioBuffer<float>& output, const juce::AudioBuffer<float>& input)
    {
        return widthDb (output) - widthDb (input);
    }

    /** Peak against RMS in quarter seconds of the mid signal, averaged: the transients' height. */
    double crestDb (const juce::AudioBuffer<float>& buffer)
    {
        // 11025 frames. A rest shorter than a block is left out, and the buffer must hold at least
        // one block after the settling, or the average divides by zero.
        constexpr int block = 44100 / 4;
        double sum = 0.0;
        int count = 0;
        for (int start = settledFrom; start + block <= buffer.getNumSamples(); start += block, ++count)
        {
            double peak = 0.0;
            double energy = 0.0;
            for (int i = start; i < start + block; ++i)
            {
                const double mid = 0.5 * (buffer.getSample (0, i) + buffer.getSample (1, i));
                peak = std::max (peak, std::abs (mid));
                energy += mid * mid;
            }
            // The squared peak over the mean square: a steady sine gives 3 dB, short hits over a
            // quiet bed far more. A silent block would be 0 divided by 0, so the signals must
            // sound throughout.
            sum += decibels (peak * peak * block / energy);
        }
        // Averaged in decibels, so that a quiet quarter second counts as much as a loud one.
        return sum / count;
    }

    double crestChangeDb (const juce::AudioBuffer<float>& output, const juce::AudioBuffer<float>& input)
    {
        return crestDb (output) - crestDb (input);
    }

    /** The 1-5 kHz band's level in 20 ms frames, through fourth-order Butterworth filters. */
    std::vector<double> upperMidLevelsDb (const juce::AudioBuffer<float>& buffer)
    {
        // Run one after the other on the mid signal, two high-passes and then two low-passes. They
        // get the sample rate before the design calls, which turn hertz into coefficients.
        std::array<ButterworthBiquad, 4> filters;
        for (auto& filter : filters)
            filter.setSampleRate (static_cast<float> (sampleRate));
        filters[0].designHighPass (1000.0f);
        filters[1].designHighPass (1000.0f);
        filters[2].designLowPass (5000.0f);
        filters[3].designLowPass (5000.0f);
        // 882 frames, of which 25 make up the settling time exactly.
        constexpr int frame = 44100 / 50;
        std::vector<double> levels;
        double energy = 0.0;
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            // The filters run from the first frame although the early levels are dropped, so that
            // their own start has died away by the first level kept.
            float x = 0.5f * (buffer.getSample (0, i) + buffer.getSample (1, i));
            for (auto& filter : filters)
                x = filter.step (x);
            energy += static_cast<double> (x) * x;
            if ((i + 1) % frame == 0)
            {
                // Here i is the last sample of a frame. The frame ending at 22049 is dropped and
                // the one from 22050 to 22931 is the first kept, leaving 100 levels of 125. The
                // tiny addend makes a silent frame -200 dB and not minus infinity, which could not
                // be subtracted later.
                if (i >= settledFrom)
                    levels.push_back (decibels (energy / frame + 1e-20));
                energy = 0.0;
            }
        }
        return levels;
    }

    /** How far the 1-5 kHz band's gain swings from frame to frame (the 95th less the 5th
        percentile): a compressor or limiter ducking the mix with each beat. */
    double duckingDb (const juce::AudioBuffer<float>& output, const juce::AudioBuffer<float>& input)
    {
        const auto out = upperMidLevelsDb (output);
        const auto in = upperMidLevelsDb (input);
        std::vector<double> gains;
        // Level out less level in, frame by frame, so the beat of the music itself drops out. This
        // needs the render aligned by claimRender: shifted frames would read as gain changes.
        for (size_t i = 0; i < out.size(); ++i)
            gains.push_back (out[i] - in[i]);
        std::sort (gains.begin(), gains.end());
        // The index is cut to a whole number: of 100 sorted gains, 0.95 takes index 94 and 0.05
        // takes index 4. The few most extreme frames thus have no say, and a constant gain gives
        // 0.
        const auto at = [&gains] (double fraction) { return gains[static_cast<size_t> (fraction * static_cast<double> (gains.size() - 1))]; };
        return at (0.95) - at (0.05);
    }

    /** The share of the 80 Hz tone's output that is not the tone; the input is that tone. */
    double toneDistortionDb (const juce::AudioBuffer<float>& output, const juce::AudioBuffer<float>&)
    {
        // The input is ignored and stays in the signature to fit Measure::read. The result means
        // something only for Signal::bassTone; on any other signal the rest of the music would
        // count as distortion.
        return residualDb (output, 80.0);
    }

    struct Measure
    {
        const char* name;
        // A plain function pointer, so that the measures can be compile-time constants in the
        // table of claims.
        double (*read) (const juce::AudioBuffer<float>& output, const juce::AudioBuffer<float>& input);
    };

    constexpr Measure lows { "lows (below 120 Hz)", tiltDb<20, 120> };
    constexpr Measure lowMids { "low mids (120-400 Hz)", tiltDb<120, 400> };
    constexpr Measure voice { "voice range (1-4 kHz)", tiltDb<1000, 4000> };
    constexpr Measure presence { "presence (2-6 kHz)", tiltDb<2000, 6000> };
    // Stops at 20 kHz, short of the 22.05 kHz at which the sampled spectrum ends.
    constexpr Measure air { "air (above 10 kHz)", tiltDb<10000, 20000> };
    constexpr Measure width { "width", widthChangeDb };
    constexpr Measure loudness { "loudness", loudnessChangeDb };
    constexpr Measure crest { "crest", crestChangeDb };
    // More means a wider swing of the gain, not a lower level.
    constexpr Measure ducking { "ducking", duckingDb };
    // Usually below 0 dB, as the rest is smaller than the whole output; more means closer to 0.
    constexpr Measure distortion { "distortion", toneDistortionDb };

    /** A claim: the preset has more (or less) of a measure than the input (reference null: the
        change itself) or than a reference preset, by at least the limit in dB. */
    struct Claim
    {
        // Has to match a display name of the catalogue exactly, as entryNamed looks it up; the
        // same goes for a reference that is not null.
        const char* preset;
        Signal signal;
        Measure measure;
        bool more;
        const char* reference;
        // A margin without sign: the test adds it to the reference for more and subtracts it for
        // less.
        double limit;
    };

    // Makes a failed claim print as a sentence, such as "Kick Fat has more lows (below 120 Hz)
    // than Default on the mix of tones".
    std::ostream& operator<< (std::ostream& out, const Claim& c)
    {
        return out << c.preset << " has " << (c.more ? "more " : "less ") << c.measure.name << " than "
                   << (c.reference == nullptr ? "the input" : c.reference) << " on " << signalName (c.signal);
    }

    class GlobalPresetClaimTest : public testing::TestWithParam<Claim> {};

    // These three let a row of the table read like the line it tests; input is the null reference.
    constexpr bool more = true;
    constexpr bool less = false;
    constexpr const char* input = nullptr;
}

TEST_P (GlobalPresetClaimTest, HoldsOnARender)
{
    const auto& c = GetParam();
    const auto& in = claimInput (c.signal);
    const double value = c.measure.read (claimRender (entryNamed (c.preset), c.signal), in);
    // Without a reference preset the bar is 0, as the measures are already changes from the input.
    // With one, both presets are measured against the same input.
    const double reference = c.reference == nullptr ? 0.0 : c.measure.read (claimRender (entryNamed (c.reference), c.signal), in);
    // "Default", lows, less, input, 1.4 passes below -1.4 dB. "Gentle Master", loudness, more,
    // "Default", 1.9 passes above Default's value plus 1.9, so a Default at -1 dB asks for more
    // than 0.9. A NaN fails either way.
    if (c.more)
        EXPECT_GT (value, reference + c.limit) << value << " dB against " << reference << " dB";
    else
        EXPECT_LT (value, reference - c.limit) << value << " dB against " << reference << " dB";
}

// Rows on Signal::tones come first and mostly compare with another preset; the later ones use the
// other signals. No name generator is given, so the tests are numbered by position and a row put
// in the middle renumbers those after it. Distortion rows must use Signal::bassTone. A further row
// on a preset and signal already listed costs no new render within the same run.
INSTANTIATE_TEST_SUITE_P (Lines, GlobalPresetClaimTest, testing::Values (
    Claim { "Gentle Master", Signal::tones, loudness, more, "Default", 1.9 },
    Claim { "Medium Master", Signal::tones, loudness, more, "Gentle Master", 0.8 },
    Claim { "Hard Master", Signal::tones, loudness, more, "Medium Master", 1.2 },
    Claim { "Kick Fat", Signal::tones, lows, more, "Default", 4.0 },
    Claim { "Kick Deeper", Signal::tones, lows, more, "Default", 4.0 },
    Claim { "Kick Metal", Signal::tones, presence, more, "Default", 1.2 },
    Claim { "Kick Metal", Signal::tones, lows, less, "Default", 0.7 },
    Claim { "Airy Vocals", Signal::tones, air, more, "Default", 0.5 },
    Claim { "Airy Vocals", Signal::tones, presence, less, "Default", 0.7 },
    Claim { "Warm Vocals", Signal::tones, air, less, "Airy Vocals", 1.5 },
    Claim { "Vintage Vocals", Signal::tones, air, less, "Default", 1.6 },
    Claim { "Brightness", Signal::tones, air, more, "Default", 1.9 },
    Claim { "Open Top MB", Signal::tones, air, more, "Medium Master", 0.5 },
    Claim { "Hihat Sparkle", Signal::tones, air, more, "Default", 2.0 },
    Claim { "Hihat Sparkle", Signal::tones, lows, less, "Default", 4.0 },
    Claim { "Live FX", Signal::tones, width, more, "Default", 2.0 },
    Claim { "Cut Through Bass", Signal::tones, presence, more, "Basic Bass", 1.1 },
    Claim { "Cut Through Bass", Signal::tones, lows, less, "Basic Bass", 3.0 },
    Claim { "Default", Signal::pink, lows, less, input, 1.4 },
    Claim { "Gentle Master", Signal::demo, loudness, more, "Default", 2.0 },
    Claim { "Gentle Master", Signal::pink, width, more, input, 0.5 },
    Claim { "Gentle Master", Signal::pink, air, more, input, 0.4 },
    Claim { "Gentle Master", Signal::demo, crest, more, "Hard Master", 0.2 },
    Claim { "Medium Master", Signal::demo, loudness, more, "Gentle Master", 0.7 },
    Claim { "Medium Master", Signal::pink, loudness, more, "Gentle Master", 1.0 },
    Claim { "Medium Master", Signal::pink, width, more, input, 0.7 },
    Claim { "Medium Master", Signal::pink, air, more, input, 0.5 },
    Claim { "Hard Master", Signal::demo, loudness, more, "Medium Master", 1.4 },
    Claim { "Hard Master", Signal::pink, loudness, more, "Medium Master", 1.7 },
    Claim { "Hard Master", Signal::demo, crest, less, "Medium Master", 0.2 },
    Claim { "EDM Punch", Signal::demo, loudness, more, "Medium Master", 2.0 },
    Claim { "EDM Punch", Signal::pink, width, less, input, 0.7 },
    Claim { "EDM Punch", Signal::pink, lows, more, "Default", 1.8 },
    Claim { "EDM Punch", Signal::demo, crest, less, "Default", 0.8 },
    Claim { "Nice Pop", Signal::pink, air, more, input, 0.5 },
    Claim { "Nice Pop", Signal::pink, air, more, "Medium Master", 0.8 },
    Claim { "Nice Pop", Signal::pink, width, more, input, 0.6 },
    Claim { "Nice Pop", Signal::demo, loudness, more, "Gentle Master", 1.4 },
    Claim { "Acoustic 1", Signal::pink, lowMids, less, input, 0.8 },
    Claim { "Acoustic 1", Signal::pink, lows, less, input, 3.0 },
    Claim { "Acoustic 1", Signal::pink, presence, more, input, 0.5 },
    Claim { "Acoustic 2", Signal::pink, lows, more, input, 0.5 },
    Claim { "Acoustic 2", Signal::pink, presence, less, input, 0.1 },
    Claim { "Acoustic 2", Signal::pink, air, more, input, 1.7 },
    Claim { "Acoustic 2", Signal::pink, width, more, input, 1.1 },
    Claim { "Brightness", Signal::pink, presence, more, input, 0.5 },
    Claim { "Brightness", Signal::pink, air, more, input, 2.0 },
    Claim { "Brightness", Signal::pink, width, more, input, 0.7 },
    Claim { "Modern Bop", Signal::pink, lows, more, input, 0.4 },
    Claim { "Modern Bop", Signal::pink, width, more, input, 1.4 },
    Claim { "Modern Bop", Signal::pink, air, more, input, 0.7 },
    Claim { "Modern Bop", Signal::bassTone, distortion, more, "Default", 10.0 },
    Claim { "Modern Bop", Signal::demo, loudness, more, "Medium Master", 1.0 },
    Claim { "Open Top MB", Signal::pink, air, more, "Medium Master", 0.4 },
    Claim { "Duck and Cover", Signal::demo, ducking, more, "Hard Master", 1.6 },
    Claim { "Duck and Cover", Signal::demo, ducking, more, "Default", 3.0 },
    Claim { "Live Parallel", Signal::demo, crest, more, "Medium Master", 0.1 },
    Claim { "Live Parallel", Signal::demo, loudness, more, input, 1.1 },
    Claim { "Live Polish", Signal::pink, voice, more, input, 0.8 },
    Claim { "Live Polish", Signal::pink, width, more, input, 1.1 },
    Claim { "Crunch Slam", Signal::bassTone, distortion, more, "Default", 12.0 },
    Claim { "Crunch Slam", Signal::demo, crest, less, "Default", 0.5 },
    Claim { "Steelstring Sweeten", Signal::pink, lows, less, input, 3.0 },
    Claim { "Steelstring Sweeten", Signal::pink, lowMids, less, input, 0.5 },
    Claim { "Steelstring Sweeten", Signal::pink, air, more, input, 1.1 },
    Claim { "Steelstring Sweeten", Signal::pink, width, more, input, 0.7 },
    Claim { "Live BV", Signal::pink, voice, more, input, 0.7 },
    Claim { "Live BV", Signal::pink, lows, less, input, 4.0 },
    Claim { "Live BV", Signal::pink, width, more, input, 1.8 },
    Claim { "Live FX", Signal::pink, lows, less, input, 3.0 },
    Claim { "Live FX", Signal::pink, width, more, input, 2.0 },
    Claim { "Posh Trash", Signal::bassTone, distortion, more, "Default", 13.0 },
    Claim { "Drumbus Enhancer 1", Signal::demo, lows, more, input, 0.5 },
    Claim { "Drumbus Enhancer 1", Signal::pink, lows, more, input, 0.2 },
    Claim { "Drumbus Enhancer 1", Signal::pink, air, more, input, 0.5 },
    Claim { "Drumbus Enhancer 1", Signal::bassTone, distortion, more, "Default", 8.0 },
    Claim { "Drumbus Enhancer 2", Signal::pink, air, more, input, 0.5 },
    Claim { "Ambience Squeeze", Signal::demo, crest, less, "Default", 0.4 },
    Claim { "Ambience Squeeze", Signal::pink, width, more, input, 1.5 },
    Claim { "Live Drum Slam", Signal::demo, crest, less, "Default", 0.7 },
    Claim { "Live Drum Slam", Signal::bassTone, distortion, more, "Default", 10.0 },
    Claim { "Kick Deeper", Signal::demo, lows, more, input, 3.0 },
    Claim { "Kick Deeper", Signal::pink, lows, more, input, 3.0 },
    Claim { "Kick Fat", Signal::demo, lows, more, input, 3.0 },
    Claim { "Kick Fat", Signal::bassTone, distortion, more, "Default", 14.0 },
    Claim { "Kick Metal", Signal::pink, lows, less, input, 2.0 },
    Claim { "Kick Metal", Signal::pink, presence, more, input, 1.1 },
    Claim { "Snare Cracked", Signal::pink, presence, more, input, 1.6 },
    Claim { "Snare Cracked", Signal::pink, lows, less, input, 4.0 },
    Claim { "Snare Hard", Signal::demo, ducking, more, "Default", 1.0 },
    Claim { "Snare Hard", Signal::bassTone, distortion, more, "Default", 9.0 },
    Claim { "Hihat Sparkle", Signal::pink, lows, less, input, 4.0 },
    Claim { "Hihat Sparkle", Signal::pink, air, more, input, 2.0 },
    Claim { "Hihat Sparkle", Signal::pink, width, more, input, 0.9 },
    Claim { "Warm Vocals", Signal::pink, lows, more, input, 1.4 },
    Claim { "Warm Vocals", Signal::pink, lowMids, more, input, 0.6 },
    Claim { "Warm Vocals", Signal::pink, air, less, input, 0.9 },
    Claim { "Airy Vocals", Signal::pink, air, more, input, 1.1 },
    Claim { "Airy Vocals", Signal::pink, presence, less, input, 0.4 },
    Claim { "Vintage Vocals", Signal::pink, lows, less, input, 4.0 },
    Claim { "Vintage Vocals", Signal::pink, air, less, input, 1.6 },
    Claim { "Trashy Vocals", Signal::pink, lows, less, input, 3.0 },
    Claim { "Trashy Vocals", Signal::bassTone, distortion, more, "Warm Vocals", 10.0 },
    Claim { "Basic Bass", Signal::pink, width, less, input, 1.3 },
    Claim { "Cut Through Bass", Signal::pink, lows, less, input, 1.3 },
    Claim { "Cut Through Bass", Signal::pink, presence, more, input, 1.1 },
    Claim { "Distorted Bass", Signal::bassTone, distortion, more, "Basic Bass", 10.0 },
    Claim { "Juicy Bass", Signal::pink, lows, more, input, 1.1 },
    Claim { "Juicy Bass", Signal::pink, lowMids, more, input, 0.7 }));
