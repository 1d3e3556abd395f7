#include "GlobalPresetCatalogue.h"
#include "Limiter.h"
#include "ProcessorTestSupport.h"
#include "StateStreamSupport.h"

#include <gtest/gtest.h>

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
    constexpr int renderLength = 2 * 44100;
    /** The measures skip the first half second, in which the compressors and ramps settle. */
    constexpr int settledFrom = 44100 / 2;

    struct Entry
    {
        int category;
        int index;

        std::string name() const
        {
            return std::string (GlobalPresets::globalPresetDisplayNames[static_cast<size_t> (category)][static_cast<size_t> (index)]);
        }
    };

    std::ostream& operator<< (std::ostream& out, const Entry& entry)
    {
        return out << GlobalPresets::globalPresetCategories[static_cast<size_t> (entry.category)] << " / " << entry.name();
    }

    std::vector<Entry> allEntries()
    {
        std::vector<Entry> entries;
        for (int c = 0; c < GlobalPresets::numCategories; ++c)
            for (int i = 0; i < GlobalPresets::globalPresetCounts[static_cast<size_t> (c)]; ++i)
                entries.push_back ({ c, i });
        return entries;
    }

    Entry entryNamed (std::string_view name)
    {
        for (const auto& entry : allEntries())
            if (entry.name() == name)
                return entry;
        ADD_FAILURE() << "no preset " << name;
        return {};
    }

    Bytes streamOf (const Entry& entry)
    {
        int numBytes = 0;
        const auto* data = reinterpret_cast<const std::uint8_t*> (
            BinaryData::getNamedResource (GlobalPresets::resourceName (entry.category, entry.index).c_str(), numBytes));
        return data == nullptr ? Bytes() : Bytes (data, data + numBytes);
    }

    /** The signal through a new processor that took the preset before playing, as a host restores a session. */
    juce::AudioBuffer<float> render (const Entry& entry, const juce::AudioBuffer<float>& input)
    {
        MasteringAudioProcessor processor;
        restore (processor, streamOf (entry));
        processor_test::prepare (processor, sampleRate, input.getNumChannels());
        return processor_test::render (processor, input);
    }

    /** The tones of the test mix, falling in level towards the top as in music; whole numbers of
        hertz, so that a second holds whole periods of each, and no one a harmonic of another. */
    struct Tone
    {
        double frequency;
        double amplitude;
    };
    constexpr Tone mixTones[] = { { 53.0, 0.25 }, { 131.0, 0.22 }, { 317.0, 0.12 }, { 829.0, 0.08 },
                                  { 2459.0, 0.06 }, { 5309.0, 0.04 }, { 10691.0, 0.03 }, { 15107.0, 0.02 } };

    /** A steady mix at a level with headroom (peaks below -7 dBFS): the tones, each a little apart
        in phase between the channels so that the mix has width. */
    const juce::AudioBuffer<float>& mixInput()
    {
        static const auto input = []
        {
            juce::AudioBuffer<float> buffer (2, renderLength);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < renderLength; ++i)
                {
                    double sum = 0.0;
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
        if (! renders.contains (key))
            renders.emplace (key, render (entry, mixInput()));
        return renders.at (key);
    }

    double energy (const juce::AudioBuffer<float>& buffer, int channel)
    {
        double sum = 0.0;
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

    double decibels (double energyRatio)
    {
        return 10.0 * std::log10 (energyRatio);
    }

    /** The energy of the tone at a frequency in one second of the settled signal, both channels. */
    double toneEnergy (const juce::AudioBuffer<float>& buffer, double frequency)
    {
        const auto rotation = std::polar (1.0, -2.0 * std::numbers::pi * frequency / sampleRate);
        double sum = 0.0;
        for (int c = 0; c < buffer.getNumChannels(); ++c)
        {
            std::complex<double> phasor = 1.0;
            std::complex<double> amplitude;
            for (int i = settledFrom; i < settledFrom + static_cast<int> (sampleRate); ++i)
            {
                amplitude += static_cast<double> (buffer.getSample (c, i)) * phasor;
                phasor *= rotation;
            }
            sum += std::norm (amplitude);
        }
        return sum;
    }

    /** How much the mix's tones from lowestHz to highestHz were raised, against its 829 Hz tone:
        the change of tone colour, whatever the change of level. */
    double toneDb (const juce::AudioBuffer<float>& output, double lowestHz, double highestHz)
    {
        const auto gainDb = [&output] (double frequency)
        {
            return decibels (toneEnergy (output, frequency) / toneEnergy (mixInput(), frequency));
        };
        double sum = 0.0;
        int count = 0;
        for (const auto& tone : mixTones)
            if (tone.frequency >= lowestHz && tone.frequency <= highestHz)
            {
                sum += gainDb (tone.frequency);
                ++count;
            }
        return sum / count - gainDb (829.0);
    }

    // What the measures read, in dB, from a render of the mix.
    double loudnessDb (const juce::AudioBuffer<float>& output)
    {
        return decibels (energy (output) / (output.getNumChannels() * (output.getNumSamples() - settledFrom)));
    }

    double lowsDb (const juce::AudioBuffer<float>& output) { return toneDb (output, 0.0, 150.0); }
    double presenceDb (const juce::AudioBuffer<float>& output) { return toneDb (output, 2000.0, 6000.0); }
    double airDb (const juce::AudioBuffer<float>& output) { return toneDb (output, 9000.0, 20000.0); }

    /** The side signal's energy against the mid signal's. */
    double widthDb (const juce::AudioBuffer<float>& output)
    {
        juce::AudioBuffer<float> midSide (2, output.getNumSamples());
        for (int i = 0; i < output.getNumSamples(); ++i)
        {
            midSide.setSample (0, i, output.getSample (0, i) + output.getSample (1, i));
            midSide.setSample (1, i, output.getSample (0, i) - output.getSample (1, i));
        }
        return decibels (energy (midSide, 1) / energy (midSide, 0));
    }

    /** The share of a pure 80 Hz tone's output that is not the tone: harmonics and intermodulation. */
    double distortionDb (const Entry& entry)
    {
        constexpr double frequency = 80.0;
        static const auto tone = processor_test::sine (2, renderLength, sampleRate, frequency, 0.25f);
        const auto output = render (entry, tone);

        // The least-squares fit of a sine and a cosine at the tone's frequency, over whole periods.
        const int periods = static_cast<int> ((output.getNumSamples() - settledFrom) * frequency / sampleRate);
        const int end = settledFrom + static_cast<int> (periods * sampleRate / frequency);
        double residual = 0.0;
        double total = 0.0;
        for (int c = 0; c < output.getNumChannels(); ++c)
        {
            double sine = 0.0;
            double cosine = 0.0;
            for (int i = settledFrom; i < end; ++i)
            {
                const double phase = 2.0 * std::numbers::pi * frequency * i / sampleRate;
                sine += output.getSample (c, i) * std::sin (phase);
                cosine += output.getSample (c, i) * std::cos (phase);
            }
            sine *= 2.0 / (end - settledFrom);
            cosine *= 2.0 / (end - settledFrom);
            for (int i = settledFrom; i < end; ++i)
            {
                const double phase = 2.0 * std::numbers::pi * frequency * i / sampleRate;
                const double rest = output.getSample (c, i) - sine * std::sin (phase) - cosine * std::cos (phase);
                residual += rest * rest;
                total += static_cast<double> (output.getSample (c, i)) * output.getSample (c, i);
            }
        }
        return decibels (residual / total);
    }

    class GlobalPresetStreamTest : public testing::TestWithParam<Entry> {};
}

TEST (GlobalPresetStreams, EveryCatalogueEntryIsAnEmbeddedStreamOfFourHundredAndSixtyBytes)
{
    for (int c = 0; c < GlobalPresets::numCategories; ++c)
        for (int i = 0; i < GlobalPresets::globalPresetCounts[static_cast<size_t> (c)]; ++i)
        {
            const auto name = GlobalPresets::resourceName (c, i);
            int numBytes = -1;
            EXPECT_NE (BinaryData::getNamedResource (name.c_str(), numBytes), nullptr) << name;
            EXPECT_EQ (numBytes, 460) << name;
        }

    int numBytes = -1;
    EXPECT_EQ (BinaryData::getNamedResource ("", numBytes), nullptr);
    EXPECT_EQ (numBytes, 0);
}

TEST (GlobalPresetStreams, DefaultIsWhatANewProcessorWrites)
{
    MasteringAudioProcessor processor;
    auto written = stateOf (processor);
    written.resize (460);
    EXPECT_EQ (streamOf ({ 0, 0 }), written);
}

TEST (GlobalPresetStreams, AllDiffer)
{
    const auto entries = allEntries();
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
            juce::AudioBuffer<float> difference (mixRender (entries[a]));
            for (int c = 0; c < 2; ++c)
                difference.addFrom (c, 0, mixRender (entries[b]), c, 0, renderLength, -1.0f);
            // At least 1/100 of the signal's level (-40 dB) apart.
            EXPECT_GT (decibels (energy (difference) / energy (mixRender (entries[a]))), -40.0) << entries[a] << " and " << entries[b];
        }
}

TEST_P (GlobalPresetStreamTest, RestoresToItselfWithoutTouchingTheEditorValues)
{
    const auto stream = streamOf (GetParam());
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
    MasteringAudioProcessor processor;
    restore (processor, streamOf (GetParam()));
    processor_test::prepare (processor, sampleRate, 2);
    const auto output = processor_test::render (processor, input);

    const auto& limiterThreshold = processor.getStage (processor_test::limiterStage).getParameterSpec (Limiter::thresholdIndex);
    const float ceilingDb = limiterThreshold.toReal (processor.getStageParameter (processor_test::limiterStage, Limiter::thresholdIndex));
    EXPECT_NEAR (ceilingDb, -0.1f, 0.001f);
    // The ceiling as the stage computes it in float may be passed by a few millionths of a decibel.
    const float allowed = std::pow (10.0f, (ceilingDb + 0.0001f) / 20.0f);

    EXPECT_EQ (countNonFinite (output), 0);
    for (int c = 0; c < 2; ++c)
        EXPECT_LE (processor_test::peakOf (output, c, 0, renderLength), allowed) << "channel " << c;
    EXPECT_GT (processor_test::peakOf (output, 0, 0, renderLength), 0.5f * allowed) << "the output is not silent";
}

INSTANTIATE_TEST_SUITE_P (Catalogue, GlobalPresetStreamTest, testing::ValuesIn (allEntries()),
                          [] (const testing::TestParamInfo<Entry>& entryInfo)
                          {
                              auto name = juce::String (entryInfo.param.name()).retainCharacters ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
                              return (juce::String (GlobalPresets::globalPresetCategories[static_cast<size_t> (entryInfo.param.category)].data()) + "_" + name).toStdString();
                          });

namespace
{
    /** A preset that has more (or less) of a measure than another on the same mix: what its name promises. */
    struct IntentCase
    {
        const char* preset;
        const char* measure;
        double (*read) (const juce::AudioBuffer<float>&);
        bool more;
        const char* reference;
    };

    std::ostream& operator<< (std::ostream& out, const IntentCase& c)
    {
        return out << c.preset << " has " << (c.more ? "more " : "less ") << c.measure << " than " << c.reference;
    }

    class GlobalPresetIntentTest : public testing::TestWithParam<IntentCase> {};
}

TEST_P (GlobalPresetIntentTest, DoesWhatItsNamePromises)
{
    const auto& c = GetParam();
    const double value = c.read (mixRender (entryNamed (c.preset)));
    const double reference = c.read (mixRender (entryNamed (c.reference)));
    if (c.more)
        EXPECT_GT (value, reference + 0.5) << c.measure << " " << value << " dB against " << reference << " dB";
    else
        EXPECT_LT (value, reference - 0.5) << c.measure << " " << value << " dB against " << reference << " dB";
}

INSTANTIATE_TEST_SUITE_P (Presets, GlobalPresetIntentTest, testing::Values (
    IntentCase { "Gentle Master", "loudness", loudnessDb, true, "Default" },
    IntentCase { "Medium Master", "loudness", loudnessDb, true, "Gentle Master" },
    IntentCase { "Hard Master", "loudness", loudnessDb, true, "Medium Master" },
    IntentCase { "Kick Fat", "lows", lowsDb, true, "Default" },
    IntentCase { "Kick Deeper", "lows", lowsDb, true, "Default" },
    IntentCase { "Kick Metal", "presence", presenceDb, true, "Default" },
    IntentCase { "Kick Metal", "lows", lowsDb, false, "Default" },
    IntentCase { "Airy Vocals", "air", airDb, true, "Default" },
    IntentCase { "Airy Vocals", "presence", presenceDb, false, "Default" },
    IntentCase { "Warm Vocals", "air", airDb, false, "Airy Vocals" },
    IntentCase { "Vintage Vocals", "air", airDb, false, "Default" },
    IntentCase { "Brightness", "air", airDb, true, "Default" },
    IntentCase { "Open Top MB", "air", airDb, true, "Medium Master" },
    IntentCase { "Hihat Sparkle", "air", airDb, true, "Default" },
    IntentCase { "Hihat Sparkle", "lows", lowsDb, false, "Default" },
    IntentCase { "Live FX", "width", widthDb, true, "Default" },
    IntentCase { "Cut Through Bass", "presence", presenceDb, true, "Basic Bass" },
    IntentCase { "Cut Through Bass", "lows", lowsDb, false, "Basic Bass" }));

TEST (GlobalPresetIntent, DistortedBassAndTrashyVocalsDistortMost)
{
    const double basic = distortionDb (entryNamed ("Basic Bass"));
    const double distorted = distortionDb (entryNamed ("Distorted Bass"));
    const double warm = distortionDb (entryNamed ("Warm Vocals"));
    const double trashy = distortionDb (entryNamed ("Trashy Vocals"));
    EXPECT_GT (distorted, basic + 10.0) << distorted << " dB against " << basic << " dB";
    EXPECT_GT (trashy, warm + 10.0) << trashy << " dB against " << warm << " dB";
}

