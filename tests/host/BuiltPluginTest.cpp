#include "DemoSignal.h"
#include "LevelReport.h"
#include "OfflineRender.h"
#include "PluginLoading.h"

#include <gtest/gtest.h>

#include <cmath>

// The real plug-in binary, loaded from the built VST3 bundle as a host loads it.
namespace
{
    using Layout = juce::AudioChannelSet;

    const juce::File bundle { VELLUM_VST3_BUNDLE };

    class BuiltPluginTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            juce::String error;
            plugin = PluginLoading::loadVst3 (bundle, 44100.0, 512, error);
            ASSERT_NE (plugin, nullptr) << error;
        }

        static juce::AudioProcessor::BusesLayout busesLayout (const Layout& input, const Layout& output)
        {
            juce::AudioProcessor::BusesLayout layout;
            layout.inputBuses.add (input);
            layout.outputBuses.add (output);
            return layout;
        }

        std::unique_ptr<juce::AudioPluginInstance> plugin;
    };
}

TEST_F (BuiltPluginTest, PublishesItsIdentity)
{
    const auto description = plugin->getPluginDescription();
    EXPECT_EQ (description.name, "Vellum Crest");
    EXPECT_EQ (description.manufacturerName, "Quillmoor");
    EXPECT_EQ (description.version, "1.0.2.0");
    EXPECT_EQ (description.pluginFormatName, "VST3");
    EXPECT_FALSE (description.isInstrument);
    EXPECT_TRUE (description.category.contains ("Fx")) << description.category;
    EXPECT_TRUE (description.category.contains ("Dynamics")) << description.category;
    EXPECT_EQ (plugin->getName(), "Vellum Crest");
}

TEST_F (BuiltPluginTest, PublishesTwentyTwoParametersWithNamesAndDefaults)
{
    struct Expected
    {
        const char* name;
        float normalisedDefault;
    };
    const Expected expected[] = {
        { "INPUT", 80.0f / 98.0f }, { "OUTPUT", 80.0f / 98.0f }, { "GAIN", 0.0f },
        { "BYPASS", 0.0f }, { "BYPASS", 0.0f }, { "BYPASS", 0.0f }, { "BYPASS", 0.0f }, { "BYPASS", 0.0f },
        { "BYPASS", 0.0f }, { "BYPASS", 0.0f }, { "BYPASS", 0.0f }, { "BYPASS", 0.0f },
        { "COMP", 0.0f }, { "LOW", 0.0f }, { "LOW MID", 0.0f }, { "HIGH MID", 0.0f }, { "HIGH", 0.0f },
        { "STEREO", 0.0f }, { "BASS", 0.5f }, { "TREBLE", 0.5f }, { "DIST", 0.0f }, { "COMP", 0.0f },
    };

    // The VST3 wrapper adds its own host-bypass parameter after the plug-in's 22.
    const auto& parameters = plugin->getParameters();
    ASSERT_EQ (parameters.size(), 23);
    EXPECT_EQ (plugin->getBypassParameter(), parameters[22]);
    for (int i = 0; i < 22; ++i)
    {
        EXPECT_EQ (parameters[i]->getName (100), expected[i].name) << i;
        EXPECT_NEAR (parameters[i]->getDefaultValue(), expected[i].normalisedDefault, 1.0e-6f) << i;
        EXPECT_NEAR (parameters[i]->getValue(), expected[i].normalisedDefault, 1.0e-6f) << i;
        EXPECT_TRUE (parameters[i]->isAutomatable()) << i;
    }
}

TEST_F (BuiltPluginTest, AcceptsOnlyMatchingMonoOrStereoLayouts)
{
    EXPECT_EQ (plugin->getBusesLayout().getMainInputChannelSet(), Layout::stereo());
    EXPECT_EQ (plugin->getBusesLayout().getMainOutputChannelSet(), Layout::stereo());

    EXPECT_TRUE (plugin->checkBusesLayoutSupported (busesLayout (Layout::mono(), Layout::mono())));
    EXPECT_TRUE (plugin->checkBusesLayoutSupported (busesLayout (Layout::stereo(), Layout::stereo())));
    EXPECT_FALSE (plugin->checkBusesLayoutSupported (busesLayout (Layout::mono(), Layout::stereo())));
    EXPECT_FALSE (plugin->checkBusesLayoutSupported (busesLayout (Layout::stereo(), Layout::mono())));
    EXPECT_FALSE (plugin->checkBusesLayoutSupported (busesLayout (Layout::create5point1(), Layout::create5point1())));

    EXPECT_TRUE (plugin->setBusesLayout (busesLayout (Layout::mono(), Layout::mono())));
    EXPECT_EQ (plugin->getTotalNumInputChannels(), 1);
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 1);
}

TEST_F (BuiltPluginTest, GivesTheFixedAnswers)
{
    // With a single program the VST3 wrapper publishes no program list.
    EXPECT_EQ (plugin->getNumPrograms(), 0);
    EXPECT_EQ (plugin->getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    EXPECT_TRUE (plugin->hasEditor());
}

TEST_F (BuiltPluginTest, ReportsTheLookaheadOfTheMainPathAsLatency)
{
    PluginLoading::prepareToPlay (*plugin, 44100.0, 512);
    EXPECT_EQ (plugin->getLatencySamples(), 441 + 441 + 133);
    plugin->releaseResources();

    plugin->setRateAndBufferSizeDetails (48000.0, 512);
    PluginLoading::prepareToPlay (*plugin, 48000.0, 512);
    EXPECT_EQ (plugin->getLatencySamples(), 480 + 480 + 144);
    plugin->releaseResources();
}

TEST_F (BuiltPluginTest, RendersTheDemoToAFiniteRecordingOfTheSameLength)
{
    const auto input = DemoSignal::make (44100.0, 1.0);
    const auto output = OfflineRender::render (*plugin, input, 44100.0, 512);

    ASSERT_EQ (output.getNumChannels(), 2);
    ASSERT_EQ (output.getNumSamples(), input.getNumSamples());
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < output.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (output.getSample (c, i))) << c << ", " << i;
    EXPECT_GT (LevelReport::measure (output, 44100.0).loudnessLufs, -60.0);
}

TEST_F (BuiltPluginTest, HostBypassKeepsTheAudioInTime)
{
    // The render takes the reported latency off, so a bypass that delays by it returns the input itself.
    plugin->getBypassParameter()->setValue (1.0f);
    const auto input = DemoSignal::make (44100.0, 0.5);
    const auto output = OfflineRender::render (*plugin, input, 44100.0, 512);

    ASSERT_EQ (output.getNumSamples(), input.getNumSamples());
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < output.getNumSamples(); ++i)
            ASSERT_EQ (output.getSample (c, i), input.getSample (c, i)) << c << ", " << i;
}

TEST (DemoSignal, IsAStereoPieceWithHeadroomAtAMixLevel)
{
    const auto demo = DemoSignal::make (44100.0, 6.0);
    ASSERT_EQ (demo.getNumChannels(), 2);
    ASSERT_EQ (demo.getNumSamples(), 6 * 44100);

    const auto levels = LevelReport::measure (demo, 44100.0);
    EXPECT_LT (levels.samplePeakDb, -1.0);
    EXPECT_GT (levels.samplePeakDb, -12.0);
    EXPECT_LT (levels.loudnessLufs, -14.0);
    EXPECT_GT (levels.loudnessLufs, -30.0);
}

TEST (LevelReport, MeasuresAFullScaleSineAtZeroDecibelsPeak)
{
    juce::AudioBuffer<float> sine (2, 44100 * 3);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < sine.getNumSamples(); ++i)
            sine.setSample (c, i, static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * 997.0 * i / 44100.0)));

    const auto levels = LevelReport::measure (sine, 44100.0);
    EXPECT_NEAR (levels.samplePeakDb, 0.0, 0.01);
    // A full-scale sine near 1 kHz on both channels reads 0 LUFS: the K-weighting there offsets the -0.691.
    EXPECT_NEAR (levels.loudnessLufs, 0.0, 0.2);
}

TEST (LevelReport, SilenceHasNoLoudness)
{
    juce::AudioBuffer<float> silence (2, 44100);
    silence.clear();
    const auto levels = LevelReport::measure (silence, 44100.0);
    EXPECT_EQ (levels.loudnessLufs, -200.0);
    EXPECT_EQ (levels.samplePeakDb, -200.0);
}
