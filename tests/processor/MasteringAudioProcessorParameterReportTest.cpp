/*
 * Creates the processor as the LV2, VST3, Standalone and undefined wrappers would and checks which
 * parameter notifications reach a listener, and when. A fixture builds one processor per wrapper
 * case and attaches a recorder; the notification tests perform a step, empty the recorder and
 * compare what it held with the processor's current values. The case's flag decides whether the
 * first block after construction, a restore or an activation must report all 22 parameters or
 * nothing. Separate tests check which instance constructedDuring finds, by thread, lifetime and
 * after an exception, and that reporting alters neither values, state nor audio.
 */
#include "ProcessorTestSupport.h"
#include "StateStreamSupport.h"

#include <juce_audio_plugin_client/utility/juce_CreatePluginFilter.h>

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <stdexcept>
#include <thread>

// What the processor tells its listeners (the format wrappers) without any change by the host: an
// LV2 wrapper needs every value once to show it, a VST3 wrapper would pass any of it on as an edit.
namespace
{
    using processor_test::processOneBlock;
    using Wrapper = juce::AudioProcessor::WrapperType;

    /** Records the parameter notifications of a processor, from whichever thread. */
    struct ParameterChangeRecorder : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
        {
            changes.emplace_back (index, value);
        }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
        {
            gestures.push_back (index);
        }

        /** The notifications since the previous take. */
        std::vector<std::pair<int, float>> take() { return std::exchange (changes, {}); }

        std::vector<std::pair<int, float>> changes;
        // Indices of begun gestures. take() leaves them in place, so one check at the end of a
        // test covers everything since SetUp.
        std::vector<int> gestures;
    };

    /** Each parameter's current value, as a report of all of them would carry it. */
    std::map<int, float> currentValues (juce::AudioProcessor& processor)
    {
        // Keyed by index, so a comparison with onceEach ignores the order in which notifications
        // arrived.
        std::map<int, float> values;
        for (auto* parameter : processor.getParameters())
            values[parameter->getParameterIndex()] = parameter->getValue();
        return values;
    }

    /** The notifications as index to value; empty when a parameter was told twice. */
    std::map<int, float> onceEach (const std::vector<std::pair<int, float>>& changes)
    {
        // emplace refuses an index already present, even with an equal value: { 0, 0.5 } followed
        // by { 0, 0.5 } gives an empty map, which then fails the comparison with currentValues.
        std::map<int, float> values;
        for (const auto& [index, value] : changes)
            if (! values.emplace (index, value).second)
                return {};
        return values;
    }

    /** A state whose host parameters are all away from their defaults. */
    StateStreamSupport::Bytes changedState()
    {
        MasteringAudioProcessor source;
        // With 22 parameters the normalised values run from 1/23 to 22/23: all different and never
        // 0 or 1, so swapped or clamped parameters would show up.
        for (int i = 0; i < MasteringAudioProcessor::numHostParameters; ++i)
            source.getParameters()[i]->setValueNotifyingHost (static_cast<float> (i + 1) / 23.0f);
        return StateStreamSupport::stateOf (source);
    }

    /** The processor as the given format's wrapper creates it. */
    std::unique_ptr<MasteringAudioProcessor> createFor (Wrapper wrapper)
    {
        // JUCE makes the wrapper type known before the constructor runs. The cast is unchecked and
        // relies on the plug-in's factory returning a MasteringAudioProcessor; release hands
        // ownership to the new pointer.
        return std::unique_ptr<MasteringAudioProcessor> (static_cast<MasteringAudioProcessor*> (juce::createPluginFilterOfType (wrapper).release()));
    }

    struct WrapperCase
    {
        Wrapper wrapper;
        const char* name;
        bool reportsAfterConstructionAndRestore;
    };

    // GoogleTest finds this operator through the type's namespace and uses it to print the
    // parameter of a failing case.
    std::ostream& operator<< (std::ostream& out, const WrapperCase& c)
    {
        return out << c.name << (c.reportsAfterConstructionAndRestore ? " reports every value" : " reports nothing");
    }

    class ParameterReportTest : public testing::TestWithParam<WrapperCase>
    {
    protected:
        void SetUp() override
        {
            processor = createFor (GetParam().wrapper);
            ASSERT_NE (processor, nullptr);
            // Attached only after construction, so anything sent by the constructor itself is not
            // recorded.
            processor->addListener (&recorder);
        }

        void TearDown() override
        {
            // TearDown runs even when the assertion in SetUp has failed, and the pointer is null
            // then.
            if (processor != nullptr)
                processor->removeListener (&recorder);
        }

        // Declared before the processor and therefore destroyed after it, so the listener outlives
        // the object that calls it.
        ParameterChangeRecorder recorder;
        std::unique_ptr<MasteringAudioProcessor> processor;
    };
}

TEST_P (ParameterReportTest, FirstBlockAfterConstructionTellsEveryValueOnceOnlyInLv2)
{
    processor_test::prepare (*processor, 48000.0, 2);
    EXPECT_TRUE (recorder.take().empty()) << "preparing notifies nothing";

    processOneBlock (*processor);
    const auto reported = recorder.take();
    if (GetParam().reportsAfterConstructionAndRestore)
    {
        // The literal count is needed because the map comparison below would follow along if the
        // number of parameters changed.
        EXPECT_EQ (reported.size(), 22u);
        EXPECT_EQ (onceEach (reported), currentValues (*processor));
        // Fixed expectations for two defaults, as reported and current values could agree and both
        // be wrong. An index missing from the map reads as 0 and fails here.
        EXPECT_FLOAT_EQ (onceEach (reported)[0], 80.0f / 98.0f);
        EXPECT_FLOAT_EQ (onceEach (reported)[18], 0.5f);
    }
    else
    {
        EXPECT_TRUE (reported.empty());
    }

    processOneBlock (*processor);
    EXPECT_TRUE (recorder.take().empty()) << "later blocks notify nothing";
    EXPECT_TRUE (recorder.gestures.empty());
}

TEST_P (ParameterReportTest, RestoreTellsEveryValueAndOnlyLv2TellsThemAgainInTheNextBlock)
{
    processor_test::prepare (*processor, 44100.0, 2);
    processOneBlock (*processor);
    // Discards the report of the first block, so that what follows can only come from the restore.
    recorder.take();

    StateStreamSupport::restore (*processor, changedState());
    const auto restored = currentValues (*processor);
    // Proves that the restore took effect: parameter 0 starts at 80/98, and changedState sets it
    // to (0 + 1) / 23.
    EXPECT_FLOAT_EQ (restored.at (0), 1.0f / 23.0f);
    EXPECT_EQ (onceEach (recorder.take()), restored) << "the restore itself tells the host of every parameter";

    processOneBlock (*processor);
    const auto reported = recorder.take();
    if (GetParam().reportsAfterConstructionAndRestore)
    {
        EXPECT_EQ (reported.size(), 22u);
        EXPECT_EQ (onceEach (reported), restored);
    }
    else
    {
        EXPECT_TRUE (reported.empty());
    }

    processOneBlock (*processor);
    EXPECT_TRUE (recorder.take().empty());
    EXPECT_TRUE (recorder.gestures.empty());
}

// A host may run a new instance once and throw that run away before it activates the instance
// again (Ardour does): each activation brings the report again, in LV2 only.
TEST_P (ParameterReportTest, EachActivationTellsEveryValueAgainOnlyInLv2)
{
    processor_test::prepare (*processor, 44100.0, 2);
    processOneBlock (*processor);
    recorder.take();

    // Two rounds show that an activation brings the report back each time, not just once.
    for (int activation = 0; activation < 2; ++activation)
    {
        processor->activatedByHost();
        EXPECT_TRUE (recorder.take().empty()) << "the activation itself notifies nothing";
        processOneBlock (*processor);
        const auto reported = recorder.take();
        if (GetParam().reportsAfterConstructionAndRestore)
            EXPECT_EQ (onceEach (reported), currentValues (*processor));
        else
            EXPECT_TRUE (reported.empty());
    }

    processOneBlock (*processor);
    EXPECT_TRUE (recorder.take().empty());
    EXPECT_TRUE (recorder.gestures.empty());
}

TEST (ProcessorConstruction, OnlyAProcessorConstructedOnTheThreadDuringTheCallAndAliveIsFound)
{
    // Constructed here before the call, destroyed on another thread: never found afterwards.
    auto before = std::make_unique<MasteringAudioProcessor>();
    // Joined at once, so the destruction is complete before the call below, which constructs
    // nothing and must not return the stale pointer.
    std::thread ([&before] { before.reset(); }).join();
    EXPECT_EQ (MasteringAudioProcessor::constructedDuring ([] {}), nullptr);

    std::unique_ptr<MasteringAudioProcessor> first;
    std::unique_ptr<MasteringAudioProcessor> second;
    auto* const found = MasteringAudioProcessor::constructedDuring ([&]
    {
        first = std::make_unique<MasteringAudioProcessor>();
        second = std::make_unique<MasteringAudioProcessor>();
    });
    // Of two living candidates, the one constructed last is returned.
    EXPECT_EQ (found, second.get());

    // Constructed and destroyed within the call, so there is no living instance to return.
    EXPECT_EQ (MasteringAudioProcessor::constructedDuring ([] { std::make_unique<MasteringAudioProcessor>().reset(); }), nullptr);

    std::unique_ptr<MasteringAudioProcessor> elsewhere;
    EXPECT_EQ (MasteringAudioProcessor::constructedDuring ([&]
    {
        // The join keeps the construction inside the call and the instance survives it, which
        // leaves the other thread as the only reason for a null result.
        std::thread ([&elsewhere] { elsewhere = std::make_unique<MasteringAudioProcessor>(); }).join();
    }), nullptr);
}

// A construct that throws ends its own call only: the call around it still records what is
// constructed on this thread.
TEST (ProcessorConstruction, AThrowFromAnInnerCallLeavesTheOuterCallRecording)
{
    std::unique_ptr<MasteringAudioProcessor> afterTheThrow;
    auto* const found = MasteringAudioProcessor::constructedDuring ([&]
    {
        // The exception is caught inside the outer construct, which carries on and creates its
        // processor afterwards.
        EXPECT_THROW (MasteringAudioProcessor::constructedDuring ([] { throw std::runtime_error ("construction failed"); }),
                      std::runtime_error);
        afterTheThrow = std::make_unique<MasteringAudioProcessor>();
    });
    EXPECT_EQ (found, afterTheThrow.get());
}

TEST_P (ParameterReportTest, ReportChangesNoParameterAndNoAudio)
{
    // The yardstick is a processor without a wrapper, which reports nothing; both get the same
    // state, preparation and input.
    auto plain = createFor (Wrapper::wrapperType_Undefined);
    for (auto* each : { processor.get(), plain.get() })
    {
        StateStreamSupport::restore (*each, changedState());
        processor_test::prepare (*each, 44100.0, 2);
    }

    // Taken before rendering, so the later comparison also reveals a value that moved while blocks
    // were processed.
    const auto expectedValues = currentValues (*plain);
    const auto input = processor_test::music (2, 4096, 44100.0);
    const auto heard = processor_test::render (*processor, input);
    EXPECT_TRUE (processor_test::identical (heard, processor_test::render (*plain, input), 2));
    EXPECT_EQ (currentValues (*processor), expectedValues);
    EXPECT_EQ (StateStreamSupport::stateOf (*processor),
               StateStreamSupport::stateOf (*plain));
}

// The lambda's result becomes the suffix of the test name, as in
// Wrappers/ParameterReportTest.ReportChangesNoParameterAndNoAudio/LV2, so each name must be unique
// and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P (Wrappers, ParameterReportTest, testing::Values (
    WrapperCase { Wrapper::wrapperType_LV2, "LV2", true },
    WrapperCase { Wrapper::wrapperType_VST3, "VST3", false },
    WrapperCase { Wrapper::wrapperType_Standalone, "Standalone", false },
    WrapperCase { Wrapper::wrapperType_Undefined, "NoWrapper", false }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });
