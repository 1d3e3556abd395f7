/*
 * Checks the public contract of the processor: its host parameters, bus layouts, framework
 * answers, stage presets and editor values. Most tests start from a freshly built processor in a
 * shared fixture, while the LV2 test goes through the plugin factory because the wrapper type must
 * be known at construction. Tables of cases feed the parameterised suites. Preset tests compare
 * values against the embedded resources, and after a load they must run one block before they read
 * the stage, since the processor's own copy changes first.
 */
#include "BinaryData.h"
#include "MasteringAudioProcessor.h"
#include "ProcessorTestSupport.h"
#include "StageSettingsData.h"

#include <juce_audio_plugin_client/utility/juce_CreatePluginFilter.h>

#include <gtest/gtest.h>

#include <set>

namespace
{
    using processor_test::busesLayout;
    using processor_test::Layout;
    using processor_test::processOneBlock;

    // GoogleTest constructs a new fixture object for each test, so a preset or layout set in one
    // test cannot reach the next.
    class MasteringAudioProcessorTest : public testing::Test
    {
    protected:
        MasteringAudioProcessor processor;
    };
}

namespace
{
    // The identifier is the index followed directly by the name, so 14 and "LOW MID" give "14LOW
    // MID". The index is what keeps the nine parameters named BYPASS and the two named COMP apart.
    struct HostParameterCase
    {
        int index;
        const char* identifier;
        const char* name;
        // A fraction of the range from 0 to 1, which is the form hosts use.
        float normalisedDefault;
    };

    // GoogleTest finds this by argument-dependent lookup when it describes a failed case, so it
    // has to stay in the namespace of the struct. Without it the case is printed as raw bytes.
    std::ostream& operator<< (std::ostream& out, const HostParameterCase& c)
    {
        return out << "index " << c.index << ", " << c.identifier << " named " << c.name
                   << ", default " << c.normalisedDefault;
    }
}

// WithParamInterface adds GetParam() without deriving from testing::Test a second time, which
// TestWithParam would do. The base fixture therefore stays usable with plain TEST_F.
class HostParameterTest : public MasteringAudioProcessorTest, public testing::WithParamInterface<HostParameterCase>
{
};

TEST_P (HostParameterTest, HasIdentifierIndexThenNameAndNormalisedDefault)
{
    const auto& expected = GetParam();
    // The cast gives null for any other parameter type, and the assertion after it ends the test
    // before the pointer is used.
    auto* parameter = dynamic_cast<juce::AudioParameterFloat*> (processor.getParameters()[expected.index]);
    ASSERT_NE (parameter, nullptr);

    EXPECT_EQ (parameter->getParameterID(), juce::String (expected.identifier));
    EXPECT_EQ (parameter->getName (100), juce::String (expected.name));
    // AudioParameterFloat overrides getDefaultValue() privately, so the call has to go through the
    // base class.
    EXPECT_FLOAT_EQ (static_cast<juce::AudioProcessorParameter*> (parameter)->getDefaultValue(), expected.normalisedDefault);
    // get() returns the value in the parameter's own range. As that range is 0 to 1, checked next,
    // it must equal the normalised default.
    EXPECT_FLOAT_EQ (parameter->get(), expected.normalisedDefault);
    EXPECT_EQ (parameter->range.start, 0.0f);
    EXPECT_EQ (parameter->range.end, 1.0f);
}

// No name generator is given, so GoogleTest numbers the cases from 0. The rows are in index order,
// which makes the number in a failing test's name the host index: case 13 is LOW. The default of
// INPUT and OUTPUT, 80 / 98, is about 0.816.
INSTANTIATE_TEST_SUITE_P (AllTwentyTwo, HostParameterTest, testing::Values (
    HostParameterCase { 0, "0INPUT", "INPUT", 80.0f / 98.0f },
    HostParameterCase { 1, "1OUTPUT", "OUTPUT", 80.0f / 98.0f },
    HostParameterCase { 2, "2GAIN", "GAIN", 0.0f },
    HostParameterCase { 3, "3BYPASS", "BYPASS", 0.0f },
    HostParameterCase { 4, "4BYPASS", "BYPASS", 0.0f },
    HostParameterCase { 5, "5BYPASS", "BYPASS", 0.0f },
    HostParameterCase { 6, "6BYPASS", "BYPASS", 0.0f },
    HostParameterCase { 7, "7BYPASS", "BYPASS", 0.0f },
    HostParameterCase { 8, "8BYPASS", "BYPASS", 0.0f },
    HostParameterCase { 9, "9BYPASS", "BYPASS", 0.0f },
    HostParameterCase { 10, "10BYPASS", "BYPASS", 0.0f },
    HostParameterCase { 11, "11BYPASS", "BYPASS", 0.0f },
    HostParameterCase { 12, "12COMP", "COMP", 0.0f },
    HostParameterCase { 13, "13LOW", "LOW", 0.0f },
    HostParameterCase { 14, "14LOW MID", "LOW MID", 0.0f },
    HostParameterCase { 15, "15HIGH MID", "HIGH MID", 0.0f },
    HostParameterCase { 16, "16HIGH", "HIGH", 0.0f },
    HostParameterCase { 17, "17STEREO", "STEREO", 0.0f },
    HostParameterCase { 18, "18BASS", "BASS", 0.5f },
    HostParameterCase { 19, "19TREBLE", "TREBLE", 0.5f },
    HostParameterCase { 20, "20DIST", "DIST", 0.0f },
    HostParameterCase { 21, "21COMP", "COMP", 0.0f }));

// The table above looks up indices 0 to 21 and would not notice a further parameter at the end;
// this check does.
TEST_F (MasteringAudioProcessorTest, PublishesExactlyTwentyTwoParameters)
{
    EXPECT_EQ (processor.getParameters().size(), MasteringAudioProcessor::numHostParameters);
}

TEST (MasteringAudioProcessorLv2, Lv2BuildUsesIdentifiersThatStayDistinctAsSymbols)
{
    // The factory sets the wrapper type just for this construction and then resets it, so
    // processors built later are not affected.
    std::unique_ptr<juce::AudioProcessor> lv2 (juce::createPluginFilterOfType (juce::AudioProcessor::wrapperType_LV2));
    ASSERT_NE (lv2, nullptr);

    std::set<juce::String> symbols;
    for (auto* parameter : lv2->getParameters())
    {
        const auto identifier = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter)->getParameterID();
        // An LV2 symbol starts with a letter or '_' and holds no blank.
        EXPECT_TRUE (juce::CharacterFunctions::isLetter (identifier[0])) << identifier;
        EXPECT_FALSE (identifier.containsChar (' ')) << identifier;
        symbols.insert (identifier);
    }
    // A set drops duplicates, so 22 entries mean that no two identifiers are equal.
    EXPECT_EQ (symbols.size(), 22u);

    const auto identifierOf = [&] (int index) { return dynamic_cast<juce::AudioProcessorParameterWithID*> (lv2->getParameters()[index])->getParameterID(); };
    // Compared with the ordinary identifiers, these gain a leading "p" and have blanks replaced by
    // underscores: "14LOW MID" becomes "p14LOW_MID".
    EXPECT_EQ (identifierOf (0), "p0INPUT");
    EXPECT_EQ (identifierOf (4), "p4BYPASS");
    EXPECT_EQ (identifierOf (14), "p14LOW_MID");
}

// Element k of the specs describes host parameter k, so one index serves both lists.
TEST_F (MasteringAudioProcessorTest, HostParameterSpecsAreCopiesNumberedByHostIndex)
{
    const auto& specs = processor.getHostParameterSpecs();
    ASSERT_EQ (specs.size(), 22u);
    for (size_t k = 0; k < specs.size(); ++k)
    {
        EXPECT_EQ (specs[k].index, static_cast<int> (k));
        // The string is built from pointer and length, so the name needs no terminating null.
        EXPECT_EQ (juce::String (specs[k].name.data(), specs[k].name.size()), processor.getParameters()[static_cast<int> (k)]->getName (100));
    }

    EXPECT_EQ (specs[13].name, "LOW");
    EXPECT_EQ (specs[13].helpText, "Low band compression amount.");
    EXPECT_EQ (specs[3].helpText, "Bypasses everything.");
    EXPECT_EQ (specs[3].kind, ParameterSpec::switchValued);
    ASSERT_EQ (specs[3].valueNames.size(), 2u);
    EXPECT_EQ (specs[3].valueNames[0], "OFF");
    EXPECT_EQ (specs[3].valueNames[1], "ON");
    EXPECT_EQ (specs[18].name, "BASS");
    // The spec's lowest value converts to -1, although the host parameter at the same index runs
    // from 0 to 1. The two scales must not be mixed.
    EXPECT_FLOAT_EQ (specs[18].toFloat (specs[18].minValue), -1.0f);
}

// The numbers are host parameter indices. Stages 0 and 1 share 12, and stages 5 and 6 share 20, so
// an amount index does not identify a single stage. Processor and stage each report the number,
// and both must agree.
TEST_F (MasteringAudioProcessorTest, StagesAreNumberedFromTwelveInStageOrder)
{
    const int expected[] = { 12, 12, 13, 17, 18, 20, 20, 21 };
    for (int s = 0; s < MasteringAudioProcessor::numStages; ++s)
    {
        EXPECT_EQ (processor.getStageFirstAmountIndex (s), expected[s]) << "stage " << s;
        EXPECT_EQ (processor.getStage (s).getFirstAmountIndex(), expected[s]) << "stage " << s;
    }
}

namespace
{
    struct LayoutCase
    {
        // Becomes the last part of the test name, so it must be unique and hold only letters,
        // digits or underscores.
        const char* description;
        // Factories rather than sets: test parameters outlive JUCE's leak detector.
        Layout (*input)();
        Layout (*output)();
        bool supported;
    };

    // Prints channel counts, for example "6 in, 6 out channels, refused" for the 5.1 case; a
    // disabled bus counts as 0.
    std::ostream& operator<< (std::ostream& out, const LayoutCase& c)
    {
        return out << c.input().size() << " in, " << c.output().size() << " out channels, "
                   << (c.supported ? "supported" : "refused");
    }
}

class LayoutTest : public MasteringAudioProcessorTest, public testing::WithParamInterface<LayoutCase>
{
};

TEST_P (LayoutTest, InputAndOutputShareOneMonoOrStereoLayout)
{
    const auto& layout = GetParam();
    // This call only asks, whereas setBusesLayout() below applies the layout. Both must give the
    // same answer.
    EXPECT_EQ (processor.checkBusesLayoutSupported (busesLayout (layout.input(), layout.output())), layout.supported);
    EXPECT_EQ (processor.setBusesLayout (busesLayout (layout.input(), layout.output())), layout.supported);

    // A refused request must leave the initial stereo layout in place on both sides. Mono in with
    // stereo out, for instance, still reads stereo and stereo afterwards.
    const auto expected = layout.supported ? layout.input() : Layout::stereo();
    EXPECT_EQ (processor.getBusesLayout().getMainInputChannelSet(), expected);
    EXPECT_EQ (processor.getBusesLayout().getMainOutputChannelSet(), expected);
}

// Equal layouts are not enough: 5.1 on both sides and disabled on both sides match, yet are
// refused.
INSTANTIATE_TEST_SUITE_P (Layouts, LayoutTest, testing::Values (
    LayoutCase { "MonoMono", &Layout::mono, &Layout::mono, true },
    LayoutCase { "StereoStereo", &Layout::stereo, &Layout::stereo, true },
    LayoutCase { "MonoStereo", &Layout::mono, &Layout::stereo, false },
    LayoutCase { "StereoMono", &Layout::stereo, &Layout::mono, false },
    LayoutCase { "SurroundSurround", &Layout::create5point1, &Layout::create5point1, false },
    LayoutCase { "DisabledDisabled", &Layout::disabled, &Layout::disabled, false }),
    [] (const auto& testCase) { return std::string (testCase.param.description); });

TEST_F (MasteringAudioProcessorTest, StartsWithEnabledStereoBusesNamedInputAndOutput)
{
    // The counts are asserted first because the lines below dereference bus 0 in each direction.
    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_TRUE (processor.getBus (true, 0)->isEnabled());
    EXPECT_TRUE (processor.getBus (false, 0)->isEnabled());
    EXPECT_EQ (processor.getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
}

TEST_F (MasteringAudioProcessorTest, GivesTheFixedFrameworkAnswers)
{
    EXPECT_EQ (processor.getName(), "Vellum Crest");
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Default");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    // Keeps hosts on the float version of processBlock().
    EXPECT_FALSE (processor.supportsDoublePrecisionProcessing());
}

TEST_F (MasteringAudioProcessorTest, CreatesAnEditor)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    // Makes the processor forget its active editor before the unique_ptr destroys it at the end of
    // the scope. JUCE's editor destructor asserts that the processor no longer points to it.
    processor.editorBeingDeleted (editor.get());
}

TEST_F (MasteringAudioProcessorTest, NewProcessorHoldsTheDefaultStagePresets)
{
    // Stage 0 starts on its second preset, the others on their first.
    const int expected[] = { 1, 0, 0, 0, 0, 0, 0, 0 };
    for (int s = 0; s < MasteringAudioProcessor::numStages; ++s)
    {
        EXPECT_EQ (processor.getStagePresetIndex (s), expected[s]);

        int numBytes = 0;
        const auto* data = reinterpret_cast<const unsigned char*> (
            BinaryData::getNamedResource (StagePresets::resourceName (s, expected[s]).c_str(), numBytes));
        // getNamedResource() returns null for an unknown name, so this stops the test before the
        // values are read.
        ASSERT_NE (data, nullptr);
        for (int i = 0; i < processor.getStageNumParameters (s); ++i)
        {
            const float value = StageSettingsData::readValue (data, i);
            EXPECT_EQ (processor.getStageParameter (s, i), value) << "stage " << s << " parameter " << i;
            // No block has run yet, so construction itself must fill both the processor's copy and
            // the stage's. The comparison is exact: stored values arrive without rounding or
            // rescaling.
            EXPECT_EQ (processor.getStage (s).getParameter (i), value) << "stage " << s << " parameter " << i;
        }
    }
    // A literal that does not pass through readValue(), so a mistake in the reader would still
    // show.
    EXPECT_EQ (processor.getStage (0).getParameter (0), 0.3573043f);
}

// Loading changes the processor's index and values at once, but the stage keeps its old value,
// 0.3573043, until the next block starts using the new one, 0.85718673.
TEST_F (MasteringAudioProcessorTest, StagePresetReachesTheStageAtTheNextBlock)
{
    processor.loadStagePreset (0, 2);
    EXPECT_EQ (processor.getStagePresetIndex (0), 2);
    EXPECT_EQ (processor.getStageParameter (0, 0), 0.85718673f);
    EXPECT_EQ (processor.getStage (0).getParameter (0), 0.3573043f);

    processOneBlock (processor);
    EXPECT_EQ (processor.getStage (0).getParameter (0), 0.85718673f);
}

// One processor is kept throughout, so each preset has to overwrite what the previous one left in
// the stage.
TEST_F (MasteringAudioProcessorTest, LoadingEveryPresetSetsEveryValueOfItsStage)
{
    for (int s = 0; s < MasteringAudioProcessor::numStages; ++s)
    {
        for (int p = 0; p < StagePresets::stagePresetCounts[static_cast<size_t> (s)]; ++p)
        {
            processor.loadStagePreset (s, p);
            // Without this block the stage would still hold the preset before.
            processOneBlock (processor);

            int numBytes = 0;
            const auto* data = reinterpret_cast<const unsigned char*> (
                BinaryData::getNamedResource (StagePresets::resourceName (s, p).c_str(), numBytes));
            ASSERT_NE (data, nullptr);
            EXPECT_EQ (processor.getStagePresetIndex (s), p);
            for (int i = 0; i < processor.getStageNumParameters (s); ++i)
                EXPECT_EQ (processor.getStage (s).getParameter (i), StageSettingsData::readValue (data, i))
                    << StagePresets::resourceName (s, p) << " parameter " << i;
        }
    }
}

namespace
{
    struct OutOfRangeCase
    {
        int stageIndex;
        int presetIndex;
    };

    std::ostream& operator<< (std::ostream& out, const OutOfRangeCase& c)
    {
        return out << "stage " << c.stageIndex << ", preset " << c.presetIndex;
    }
}

class OutOfRangePresetTest : public MasteringAudioProcessorTest, public testing::WithParamInterface<OutOfRangeCase>
{
};

// A preset index outside the stage's list selects the stage's default and is recorded as that
// default, not as the number asked for.
TEST_P (OutOfRangePresetTest, LoadsAndRecordsTheStageDefault)
{
    const auto [stage, preset] = GetParam();
    const int fallback = StagePresets::defaultStagePresets[static_cast<size_t> (stage)];
    // Picks a preset that differs from the default, so that ignoring the bad index would be
    // noticed. For stage 0 the default is 1, so preset 0 is loaded first and the request for 3
    // must bring back 1.
    const int other = fallback == 0 ? 1 : 0;
    processor.loadStagePreset (stage, other);

    processor.loadStagePreset (stage, preset);
    // No block runs between the two loads, so the second also has to replace one the stage has not
    // yet taken.
    processOneBlock (processor);

    EXPECT_EQ (processor.getStagePresetIndex (stage), fallback);
    int numBytes = 0;
    const auto* data = reinterpret_cast<const unsigned char*> (
        BinaryData::getNamedResource (StagePresets::resourceName (stage, fallback).c_str(), numBytes));
    ASSERT_NE (data, nullptr);
    for (int i = 0; i < processor.getStageNumParameters (stage); ++i)
        EXPECT_EQ (processor.getStage (stage).getParameter (i), StageSettingsData::readValue (data, i));
}

// The cases lie on both sides of the valid range. The two int limits would overflow in code that
// did arithmetic on the index before checking it.
INSTANTIATE_TEST_SUITE_P (Indices, OutOfRangePresetTest, testing::Values (
    OutOfRangeCase { 0, 3 },
    OutOfRangeCase { 0, -1 },
    OutOfRangeCase { 2, 6 },
    OutOfRangeCase { 7, 5 },
    OutOfRangeCase { 4, std::numeric_limits<int>::max() },
    OutOfRangeCase { 5, std::numeric_limits<int>::min() }));

// Unlike a bad preset index, a bad stage index has no fallback and changes nothing. If -1 were
// clamped to stage 0, its preset would read 0 instead of 1.
TEST_F (MasteringAudioProcessorTest, IgnoresAStageIndexOutsideTheChain)
{
    processor.loadStagePreset (8, 0);
    processor.loadStagePreset (-1, 0);
    const int expected[] = { 1, 0, 0, 0, 0, 0, 0, 0 };
    for (int s = 0; s < MasteringAudioProcessor::numStages; ++s)
        EXPECT_EQ (processor.getStagePresetIndex (s), expected[s]);
}

TEST_F (MasteringAudioProcessorTest, EditorValuesAndSwitchesStartAtTheirDefaults)
{
    EXPECT_FALSE (processor.isSmallWindow());
    EXPECT_FALSE (processor.isPresetModified());
    EXPECT_EQ (processor.getGlobalPresetCategory(), 0);
    EXPECT_EQ (processor.getGlobalPresetIndex(), 0);
    EXPECT_FALSE (processor.isAddSolo());
    for (int b = 0; b < MasteringAudioProcessor::numBands; ++b)
        EXPECT_TRUE (processor.isBandEnabled (b));
    // No audio has passed through yet, so the peak is exactly zero.
    EXPECT_EQ (processor.takeInputPeakSquared(), 0.0f);
}

// The first two calls name a stage in the chain, and the last two miss it on either side. Callers
// get 0 for such indices and need no range check of their own.
TEST_F (MasteringAudioProcessorTest, MetersOutsideAStageReadZero)
{
    EXPECT_EQ (processor.readStageMeter (0, 0), 0.0f);
    EXPECT_EQ (processor.readStageMeter (2, 4), 0.0f);
    EXPECT_EQ (processor.readStageMeter (8, 0), 0.0f);
    EXPECT_EQ (processor.readStageMeter (-1, 0), 0.0f);
}
