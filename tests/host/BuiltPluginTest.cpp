/*
 * Loads the built VST3 binary through JUCE's hosting classes and checks what a host sees:
 * identity, parameters, bus layouts, latency, rendered audio, and that no parameter edit is sent
 * unasked. The fixture loads a separate instance for each of its tests, so a test may change
 * layout, rate or parameters of its own copy. Most of them use the juce::AudioPluginInstance; the
 * edit test also reaches below it to the VST3 processor, to see the output changes of single
 * process calls. The last tests use no plug-in and check the demo signal and the level measurement
 * that the render test relies on.
 */
#include "DemoSignal.h"
#include "LevelReport.h"
#include "OfflineRender.h"
#include "PluginLoading.h"
#include "RecordingParameterChanges.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>

namespace juce
{
    // JUCE's own step of the message loop (what its dispatch loop calls); tests pump with it.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

// The real plug-in binary, loaded from the built VST3 bundle as a host loads it.
namespace
{
    using Layout = juce::AudioChannelSet;

    // The build must define VELLUM_VST3_BUNDLE as the path of the bundle; a path that cannot be
    // loaded shows up as a failure in SetUp.
    const juce::File bundle { VELLUM_VST3_BUNDLE };

    // Owns one loaded instance per test, at 44100 Hz with blocks of 512. Loading does not stand
    // for preparing: tests that process audio themselves call prepareToPlay first.
    class BuiltPluginTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            juce::String error;
            plugin = PluginLoading::loadVst3 (bundle, 44100.0, 512, error);
            // A fatal failure in SetUp makes GoogleTest skip the test body, which is why the tests
            // use the pointer without checking it.
            ASSERT_NE (plugin, nullptr) << error;
        }

        // Describes exactly one input and one output bus, which are then the main buses of the
        // layout.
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
    // The position in this table is the parameter index. Names cannot serve as keys, because
    // BYPASS occurs nine times and COMP twice.
    const Expected expected[] = {
        { "INPUT", 80.0f / 98.0f }, { "OUTPUT", 80.0f / 98.0f }, { "GAIN", 0.0f },
        { "BYPASS", 0.0f }, { "BYPASS", 0.0f }, { "BYPASS", 0.0f }, { "BYPASS", 0.0f }, { "BYPASS", 0.0f },
        { "BYPASS", 0.0f }, { "BYPASS", 0.0f }, { "BYPASS", 0.0f }, { "BYPASS", 0.0f },
        { "COMP", 0.0f }, { "LOW", 0.0f }, { "LOW MID", 0.0f }, { "HIGH MID", 0.0f }, { "HIGH", 0.0f },
        { "STEREO", 0.0f }, { "BASS", 0.5f }, { "TREBLE", 0.5f }, { "DIST", 0.0f }, { "COMP", 0.0f },
    };

    // The VST3 wrapper adds its own host-bypass parameter after the plug-in's 22.
    const auto& parameters = plugin->getParameters();
    // Fatal, because the loop below reads 22 entries by index and would go on with missing ones.
    ASSERT_EQ (parameters.size(), 23);
    EXPECT_EQ (plugin->getBypassParameter(), parameters[22]);
    for (int i = 0; i < 22; ++i)
    {
        // The argument is the longest name the caller accepts; 100 is far more than any expected
        // name, so none is cut short.
        EXPECT_EQ (parameters[i]->getName (100), expected[i].name) << i;
        EXPECT_NEAR (parameters[i]->getDefaultValue(), expected[i].normalisedDefault, 1.0e-6f) << i;
        // The current value is checked as well as the default: a newly loaded instance must start
        // there without being set.
        EXPECT_NEAR (parameters[i]->getValue(), expected[i].normalisedDefault, 1.0e-6f) << i;
        EXPECT_TRUE (parameters[i]->isAutomatable()) << i;
    }
}

TEST_F (BuiltPluginTest, AcceptsOnlyMatchingMonoOrStereoLayouts)
{
    // The layout before any request is stereo; the checks that follow only ask, and setBusesLayout
    // at the end is the one call that changes it.
    EXPECT_EQ (plugin->getBusesLayout().getMainInputChannelSet(), Layout::stereo());
    EXPECT_EQ (plugin->getBusesLayout().getMainOutputChannelSet(), Layout::stereo());

    EXPECT_TRUE (plugin->checkBusesLayoutSupported (busesLayout (Layout::mono(), Layout::mono())));
    EXPECT_TRUE (plugin->checkBusesLayoutSupported (busesLayout (Layout::stereo(), Layout::stereo())));
    EXPECT_FALSE (plugin->checkBusesLayoutSupported (busesLayout (Layout::mono(), Layout::stereo())));
    EXPECT_FALSE (plugin->checkBusesLayoutSupported (busesLayout (Layout::stereo(), Layout::mono())));
    // Input and output match here, so this shows that matching alone is not enough: the channel
    // set itself must be mono or stereo.
    EXPECT_FALSE (plugin->checkBusesLayoutSupported (busesLayout (Layout::create5point1(), Layout::create5point1())));

    EXPECT_TRUE (plugin->setBusesLayout (busesLayout (Layout::mono(), Layout::mono())));
    // The channel totals prove that the accepted layout was really applied, down from the two
    // channels the instance starts with.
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
    // The latency is known only after preparing, since it follows the sample rate: 1015 samples
    // here and 480 + 480 + 144 = 1104 at 48000 Hz.
    EXPECT_EQ (plugin->getLatencySamples(), 441 + 441 + 133);
    plugin->releaseResources();

    // The new rate is set while the plug-in is released and before it is prepared again, so the
    // second figure must be worked out afresh and not kept from the first run.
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
    // Equal length means that the render makes up for the latency and does not leave the recording
    // longer by it.
    ASSERT_EQ (output.getNumSamples(), input.getNumSamples());
    // Checked before the loudness, because a single NaN or infinity would make the measurement
    // meaningless.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < output.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (output.getSample (c, i))) << c << ", " << i;
    // A low bar that only rules out silence, for which the measurement gives -200.
    EXPECT_GT (LevelReport::measure (output, 44100.0).loudnessLufs, -60.0);
}

TEST_F (BuiltPluginTest, HostBypassKeepsTheAudioInTime)
{
    // The render takes the reported latency off, so a bypass that delays by it returns the input itself.
    plugin->getBypassParameter()->setValue (1.0f);
    const auto input = DemoSignal::make (44100.0, 0.5);
    const auto output = OfflineRender::render (*plugin, input, 44100.0, 512);

    ASSERT_EQ (output.getNumSamples(), input.getNumSamples());
    // Compared without tolerance: bypassed audio must come back bit for bit, so a gain, a rounding
    // step or a delay one sample off from the reported latency would fail.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < output.getNumSamples(); ++i)
            ASSERT_EQ (output.getSample (c, i), input.getSample (c, i)) << c << ", " << i;
}

namespace
{
    /** The edits the plug-in sends from its message thread: the VST3 wrapper passes each on as
        performEdit (or beginEdit, endEdit), which JUCE's host hands to these callbacks. */
    struct EditRecorder : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { record (edits, index); }
        // Begin and end go into one list, because the test only asks whether any gesture came at
        // all.
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { record (gestures, index); }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { record (gestures, index); }
        // The listener interface requires this override. Changes such as latency or program are
        // not parameter edits and are left out.
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        void record (std::vector<int>& list, int index)
        {
            // Listener callbacks can come from whichever thread changes the parameter, so both
            // lists are guarded, here and where the test reads them.
            const std::scoped_lock lock (mutex);
            list.push_back (index);
        }

        std::mutex mutex;
        std::vector<int> edits;
        std::vector<int> gestures;
    };

    /** Runs the message loop for a while, so that edits the plug-in defers to timers or posted
        messages reach the host too. */
    void runMessageLoop (std::chrono::milliseconds duration)
    {
        // A steady clock keeps the wait right when the system time is changed. The duration is a
        // minimum, as messages and the last sleep can run past it.
        const auto end = std::chrono::steady_clock::now() + duration;
        while (std::chrono::steady_clock::now() < end)
        {
            // With true the call returns false once nothing is pending, instead of blocking. The
            // inner loop thus empties the queue, and the sleep then gives timers time to post more
            // without spinning.
            while (juce::dispatchNextMessageOnSystemQueue (true))
            {
            }
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }
    }

    /** The hosted plug-in's VST3 processing interface, or null; the caller releases it. */
    Steinberg::Vst::IAudioProcessor* audioProcessorOf (juce::AudioPluginInstance& plugin)
    {
        // getExtensions calls back the visit method for the plug-in's format before it returns.
        // For a plug-in that is not VST3 the component stays null, and the function returns null.
        struct ComponentVisitor : juce::ExtensionsVisitor
        {
            void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
            Steinberg::Vst::IComponent* component = nullptr;
        } visitor;
        plugin.getExtensions (visitor);

        void* processor = nullptr;
        // The null test comes first so that the query is never made on a missing component. A
        // successful queryInterface adds a reference, which is the one the caller has to release.
        if (visitor.component == nullptr
            || visitor.component->queryInterface (Steinberg::Vst::IAudioProcessor::iid, &processor) != Steinberg::kResultOk)
            return nullptr;
        return static_cast<Steinberg::Vst::IAudioProcessor*> (processor);
    }

    /** One process call of a block of silence in stereo, as a host's audio thread makes it. */
    Steinberg::tresult processSilence (Steinberg::Vst::IAudioProcessor& processor, int numSamples,
                                       Steinberg::Vst::IParameterChanges& inputChanges, Steinberg::Vst::IParameterChanges& outputChanges)
    {
        // One zeroed allocation holds four channels end to end. With 512 samples the inputs start
        // at 0 and 512 and the outputs at 1024 and 1536; it must outlive the process call, which
        // only gets pointers into it.
        std::vector<float> samples (4 * static_cast<size_t> (numSamples), 0.0f);
        std::array<float*, 2> inputChannels { samples.data(), samples.data() + numSamples };
        std::array<float*, 2> outputChannels { samples.data() + 2 * numSamples, samples.data() + 3 * numSamples };
        Steinberg::Vst::AudioBusBuffers input;
        // The silence flags stay at their default of 0, so the zeros are handed over as ordinary
        // samples and not announced as silence.
        input.numChannels = 2;
        input.channelBuffers32 = inputChannels.data();
        Steinberg::Vst::AudioBusBuffers output;
        output.numChannels = 2;
        output.channelBuffers32 = outputChannels.data();

        // Fields not set here, such as events and the process context, stay null from the
        // constructor; VST3 treats them as optional.
        Steinberg::Vst::ProcessData data;
        data.processMode = Steinberg::Vst::kRealtime;
        data.symbolicSampleSize = Steinberg::Vst::kSample32;
        data.numSamples = numSamples;
        data.numInputs = 1;
        data.numOutputs = 1;
        data.inputs = &input;
        data.outputs = &output;
        data.inputParameterChanges = &inputChanges;
        data.outputParameterChanges = &outputChanges;
        return processor.process (data);
    }
}

// A VST3 host takes every parameter edit a plug-in sends, from its message thread or in the output
// changes of a process call, as a user's: it records automation or marks the project changed. A
// plug-in that has only been created, prepared and run must send none.
TEST_F (BuiltPluginTest, CreatingPreparingAndProcessingSendsTheHostNoParameterEdit)
{
    EditRecorder recorder;
    plugin->addListener (&recorder);
    // Gives edits put off during creation the chance to arrive before preparing starts.
    runMessageLoop (std::chrono::milliseconds (100));

    // Must come before the direct process calls: a VST3 processor may only process once it has
    // been set up and activated.
    PluginLoading::prepareToPlay (*plugin, 44100.0, 512);
    auto* processor = audioProcessorOf (*plugin);
    ASSERT_NE (processor, nullptr);
    std::vector<std::pair<Steinberg::Vst::ParamID, std::vector<double>>> outputChanges;
    // Eight blocks of 512 are 4096 samples, about 93 ms at 44100 Hz.
    for (int block = 0; block < 8; ++block)
    {
        // New lists for every block, as a host hands them over. The input stays empty, so whatever
        // the plug-in reports cannot be an answer to a change from the host.
        RecordingParameterChanges input;
        RecordingParameterChanges output;
        EXPECT_EQ (processSilence (*processor, 512, input, output), Steinberg::kResultOk);
        // Copied out by value, because the list and its queues end with this round of the loop.
        for (const auto& change : output.getChanges())
            outputChanges.push_back (change);
        // Lets edits that processing has passed on to the message thread arrive between the
        // blocks, as they would in a running host.
        runMessageLoop (std::chrono::milliseconds (10));
    }
    // Gives back the reference that audioProcessorOf obtained.
    processor->release();
    runMessageLoop (std::chrono::milliseconds (200));
    plugin->removeListener (&recorder);

    EXPECT_EQ (outputChanges.size(), 0u) << "the first for parameter ID " << (outputChanges.empty() ? 0 : outputChanges.front().first);
    const std::scoped_lock lock (recorder.mutex);
    EXPECT_EQ (recorder.edits.size(), 0u) << "the first of parameter " << (recorder.edits.empty() ? -1 : recorder.edits.front());
    EXPECT_EQ (recorder.gestures.size(), 0u);
    // Also catches a parameter that has moved away from its default without any edit being
    // reported.
    for (int i = 0; i < 22; ++i)
        EXPECT_NEAR (plugin->getParameters()[i]->getValue(), plugin->getParameters()[i]->getDefaultValue(), 1.0e-6f) << i;
}

TEST (DemoSignal, IsAStereoPieceWithHeadroomAtAMixLevel)
{
    const auto demo = DemoSignal::make (44100.0, 6.0);
    ASSERT_EQ (demo.getNumChannels(), 2);
    ASSERT_EQ (demo.getNumSamples(), 6 * 44100);

    const auto levels = LevelReport::measure (demo, 44100.0);
    // The peak must leave at least 1 dB of headroom yet not be faint; the loudness window keeps
    // the piece within the range of an ordinary mix.
    EXPECT_LT (levels.samplePeakDb, -1.0);
    EXPECT_GT (levels.samplePeakDb, -12.0);
    EXPECT_LT (levels.loudnessLufs, -14.0);
    EXPECT_GT (levels.loudnessLufs, -30.0);
}

TEST (LevelReport, MeasuresAFullScaleSineAtZeroDecibelsPeak)
{
    // Since 997 shares no factor with 44100, each second of the sine visits all 44100 phases,
    // including the crest. The sample peak therefore really reaches full scale, which a frequency
    // with few distinct phases might miss.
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
    // Silence has no finite level in decibels, so the measurement gives a floor of exactly -200
    // for both figures, which callers can compare and print.
    EXPECT_EQ (levels.loudnessLufs, -200.0);
    EXPECT_EQ (levels.samplePeakDb, -200.0);
}
