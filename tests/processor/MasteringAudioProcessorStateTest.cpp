/*
 * Pins down the byte stream in which the processor saves and restores its state: host parameters,
 * stage values, stage presets, switches and editor values. Most tests take a stream from
 * stateOf(), shorten it or overwrite single values with writeInt() and writeFloat(), restore it
 * and compare parameters, stages, switches and editor values with what should result. Where a
 * stream ends decides what happens to the rest: some groups then read as zero, some fall back to
 * defaults and some keep what the processor had. Values out of range are tested through parameter
 * tables, whose entries sit on both sides of each limit.
 */
#include "ProcessorTestSupport.h"
#include "StateStreamSupport.h"
#include "StateStream.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>

using namespace StateStreamSupport;
using processor_test::processOneBlock;

namespace
{
    constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
    constexpr float infinity = std::numeric_limits<float>::infinity();
    // About 0.816, the starting value of host parameters 0 and 1.
    constexpr float inputDefault = 80.0f / 98.0f;

    /** Records which host parameters the processor told its listeners (the host's wrappers) about. */
    struct ParameterChangeRecorder : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
        {
            // Keeps the order of arrival and any duplicates; one test below counts them, another
            // looks a parameter up by its position.
            changes.emplace_back (index, value);
        }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        std::vector<std::pair<int, float>> changes;
    };

    float parameterValue (const MasteringAudioProcessor& processor, int index)
    {
        return processor.getParameters()[index]->getValue();
    }

    /** A processor with every value away from its start: parameters, presets, switches, editor values. */
    void changeEverything (MasteringAudioProcessor& processor)
    {
        // Runs upwards from 1/23 in steps of 1/23, so no two parameters share a value and swapped
        // ones are noticed.
        for (int i = 0; i < MasteringAudioProcessor::numHostParameters; ++i)
            processor.getParameters()[i]->setValueNotifyingHost (static_cast<float> (i + 1) / 23.0f);
        // Loads the last preset of each stage, which the round trip test spells out as 2, 2, 5, 3,
        // 2, 2, 5, 4.
        for (int s = 0; s < MasteringAudioProcessor::numStages; ++s)
            processor.loadStagePreset (s, StagePresets::stagePresetCounts[static_cast<size_t> (s)] - 1);
        // Bands 0 and 2 go off while 1 and 3 stay on, so the switches read differently when their
        // order is reversed.
        processor.setBandEnabled (0, false);
        processor.setBandEnabled (2, false);
        processor.setAddSolo (true);
        // Entry 9 is the last one that category 2 accepts; the table of global presets below shows
        // 10 being refused.
        processor.setGlobalPreset (2, 9);
        processor.setPresetModified (true);
        processor.setSmallWindow (true);
    }

    // The field order matters: editorValuesOf() and the test tables fill it by position.
    struct EditorValues
    {
        int category;
        int index;
        bool modified;
        bool small;

        bool operator== (const EditorValues&) const = default;
    };

    EditorValues editorValuesOf (const MasteringAudioProcessor& processor)
    {
        return { processor.getGlobalPresetCategory(), processor.getGlobalPresetIndex(),
                 processor.isPresetModified(), processor.isSmallWindow() };
    }

    // The bands in order, then add-solo as the last element.
    std::vector<bool> switchesOf (const MasteringAudioProcessor& processor)
    {
        std::vector<bool> switches;
        for (int b = 0; b < MasteringAudioProcessor::numBands; ++b)
            switches.push_back (processor.isBandEnabled (b));
        switches.push_back (processor.isAddSolo());
        return switches;
    }

    // Checks the presets at three places: the index the processor reports, the stage values it
    // stores, and the values inside the stage objects. A restore that updated only one of them
    // would fail here.
    void expectStagesHoldPresets (MasteringAudioProcessor& processor, const std::array<int, 8>& presets)
    {
        // A block runs first, so the stages are judged in the condition in which they process
        // audio.
        processOneBlock (processor);
        for (int s = 0; s < MasteringAudioProcessor::numStages; ++s)
        {
            EXPECT_EQ (processor.getStagePresetIndex (s), presets[static_cast<size_t> (s)]) << "stage " << s;
            // Looked up by the reported index, not the expected one: a wrong index fails above,
            // while the lines below still tell whether the values belong to the index reported.
            const auto values = presetValues (s, processor.getStagePresetIndex (s));
            for (int j = 0; j < static_cast<int> (values.size()); ++j)
            {
                // Compared exactly, since preset values are to arrive without any rounding.
                EXPECT_EQ (processor.getStageParameter (s, j), values[static_cast<size_t> (j)]) << "stage " << s << " parameter " << j;
                EXPECT_EQ (processor.getStage (s).getParameter (j), values[static_cast<size_t> (j)]) << "stage " << s << " parameter " << j;
            }
        }
    }

    // Stage 0 starts at preset 1, the others at 0. This is what makes "default preset" and "preset
    // zero" distinguishable in the tests of shortened streams.
    constexpr std::array<int, 8> defaultPresets { 1, 0, 0, 0, 0, 0, 0, 0 };

    class StateStreamTest : public testing::Test
    {
    protected:
        MasteringAudioProcessor processor;
    };
}

TEST_F (StateStreamTest, NewProcessorWritesItsDefaultsInFourHundredSeventySixBytes)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    const auto state = toBytes (block);
    // Stops the test on a shorter stream, before the reads at fixed offsets below run past its
    // end.
    ASSERT_EQ (state.size(), 476u);

    for (int i = 0; i < 22; ++i)
    {
        // Parameters 0 and 1 start at 80/98, 18 and 19 at the middle of their range, the others at
        // 0.
        const float expected = i < 2 ? inputDefault : (i == 18 || i == 19 ? 0.5f : 0.0f);
        EXPECT_FLOAT_EQ (readFloat (state, 4 * i), expected) << "host parameter " << i;
    }
    for (int s = 0; s < 8; ++s)
    {
        const auto values = presetValues (s, defaultPresets[static_cast<size_t> (s)]);
        for (size_t j = 0; j < values.size(); ++j)
            EXPECT_EQ (readFloat (state, stageOffset (s) + 4 * static_cast<int> (j)), values[j]) << "stage " << s << " parameter " << j;
        EXPECT_EQ (readInt (state, groupCOffset + 4 * s), defaultPresets[static_cast<size_t> (s)]);
    }
    for (int b = 0; b < 4; ++b)
        EXPECT_EQ (readInt (state, groupDOffset + 4 * b), 1);
    // Everything from group E to the end is zero in a new processor: add-solo off, category 0,
    // entry 0, not modified, window not small.
    for (int offset = groupEOffset; offset < hostStateBytes; offset += 4)
        EXPECT_EQ (readInt (state, offset), 0) << "byte " << offset;
    EXPECT_TRUE (isValidState (state));
}

TEST_F (StateStreamTest, NotANumberAutomatedByTheHostIsSavedAsTheDefault)
{
    // Takes the way of host automation instead of a restore, so the rule is checked on the saving
    // side.
    processor.getParameters()[18]->setValue (notANumber);
    const auto state = stateOf (processor);
    EXPECT_EQ (readFloat (state, 4 * 18), 0.5f);
    EXPECT_TRUE (isValidState (state));
}

TEST_F (StateStreamTest, StateIsAppendedAfterTheBytesTheBlockHolds)
{
    const auto fresh = stateOf (processor);

    juce::MemoryBlock block ("0123456789", 10);
    processor.getStateInformation (block);
    const auto state = toBytes (block);

    // 10 bytes already there plus 476 of state. The offsets of the groups therefore count from
    // where the state begins, not from the start of the block.
    ASSERT_EQ (state.size(), 486u);
    EXPECT_EQ (Bytes (state.begin(), state.begin() + 10), Bytes ({ '0', '1', '2', '3', '4', '5', '6', '7', '8', '9' }));
    EXPECT_EQ (Bytes (state.begin() + 10, state.end()), fresh);
}

TEST_F (StateStreamTest, RoundTripReproducesEveryValueAndNotifiesAllTwentyTwoParameters)
{
    changeEverything (processor);
    const auto saved = stateOf (processor);

    MasteringAudioProcessor restored;
    ParameterChangeRecorder recorder;
    // Attached only around the restore, so the record holds nothing else.
    restored.addListener (&recorder);
    restore (restored, saved);
    restored.removeListener (&recorder);

    std::set<int> notified;
    for (const auto& [index, value] : recorder.changes)
    {
        notified.insert (index);
        EXPECT_EQ (value, parameterValue (processor, index)) << "parameter " << index;
    }
    // The set shows that all 22 indices were told, the plain count that none was told twice.
    EXPECT_EQ (notified.size(), 22u);
    EXPECT_EQ (recorder.changes.size(), 22u);

    // Byte equality covers the whole stream; the comparisons after it name the value that differs
    // when this one fails.
    EXPECT_EQ (stateOf (restored), saved);
    for (int i = 0; i < 22; ++i)
        EXPECT_EQ (parameterValue (restored, i), parameterValue (processor, i)) << "parameter " << i;
    EXPECT_EQ (switchesOf (restored), switchesOf (processor));
    EXPECT_EQ (editorValuesOf (restored), editorValuesOf (processor));
    expectStagesHoldPresets (restored, { 2, 2, 5, 3, 2, 2, 5, 4 });
}

TEST_F (StateStreamTest, GlobalPresetStreamOfFourHundredSixtyBytesLeavesTheEditorValues)
{
    MasteringAudioProcessor source;
    changeEverything (source);
    auto preset = stateOf (source);
    // 460 bytes end exactly where group F, the editor values, begins.
    preset.resize (460);

    // Differs from the 2 and 9 in the source, so editor values taken over by mistake would show.
    processor.setGlobalPreset (4, 3);
    processor.setSmallWindow (true);
    const auto editorValues = editorValuesOf (processor);
    restore (processor, preset);

    EXPECT_EQ (editorValuesOf (processor), editorValues);
    // The saved state is again full length; its first 460 bytes must be the preset, the rest the
    // processor's own editor values.
    const auto state = stateOf (processor);
    EXPECT_EQ (Bytes (state.begin(), state.begin() + 460), preset);
}

TEST_F (StateStreamTest, EmptyStreamZeroesTheParametersAndLoadsTheDefaultPresets)
{
    changeEverything (processor);
    const auto switches = switchesOf (processor);
    const auto editorValues = editorValuesOf (processor);

    processor.setStateInformation ("", 0);

    // A missing parameter reads as zero, not as its default: parameter 0 ends at 0.0 and not at
    // 0.816.
    for (int i = 0; i < 22; ++i)
        EXPECT_EQ (parameterValue (processor, i), 0.0f) << "parameter " << i;
    // The stages do go to their defaults, so stage 0 gets preset 1, while switches and editor
    // values are left as they were.
    expectStagesHoldPresets (processor, defaultPresets);
    EXPECT_EQ (switchesOf (processor), switches);
    EXPECT_EQ (editorValuesOf (processor), editorValues);
}

struct UnusableStream
{
    const char* description;
    bool nullData;
    int size;

    friend std::ostream& operator<< (std::ostream& out, const UnusableStream& stream) { return out << stream.description; }
};

// Adds a table parameter to the fixture, so its fresh processor is available to each case.
class UnusableStreamTest : public StateStreamTest, public testing::WithParamInterface<UnusableStream>
{
};

TEST_P (UnusableStreamTest, ReadsAsAnEmptyStream)
{
    changeEverything (processor);
    MasteringAudioProcessor emptied;
    changeEverything (emptied);
    // The reference: a processor changed in the same way and then given a stream of length zero.
    emptied.setStateInformation ("", 0);

    // The bytes are a complete valid state, so in the cases with a negative size only the size
    // makes them unusable. If they were read anyway, the processor would keep its changed values
    // and differ from the reference.
    const auto bytes = stateOf (processor);
    processor.setStateInformation (GetParam().nullData ? nullptr : bytes.data(), GetParam().size);

    EXPECT_EQ (stateOf (processor), stateOf (emptied));
}

// The sizes include one that looks right beside a null pointer, and the smallest int, which has no
// positive counterpart.
INSTANTIATE_TEST_SUITE_P (Streams, UnusableStreamTest, testing::Values (
    UnusableStream { "NullWithSize", true, 476 },
    UnusableStream { "NullEmpty", true, 0 },
    UnusableStream { "NegativeSize", false, -1 },
    UnusableStream { "MostNegativeSize", false, std::numeric_limits<int>::min() }),
    [] (const auto& testCase) { return std::string (testCase.param.description); });

TEST_F (StateStreamTest, StreamEndingTwoBytesIntoGroupCLoadsPresetZeroEverywhere)
{
    MasteringAudioProcessor source;
    changeEverything (source);
    auto stream = stateOf (source);
    // Cuts the first preset index in half, so group C has begun but holds no complete value.
    stream.resize (groupCOffset + 2);

    changeEverything (processor);
    const auto switches = switchesOf (processor);
    const auto editorValues = editorValuesOf (processor);
    restore (processor, stream);

    // Once group C has begun, its missing indices read as zero, a valid preset, so stage 0 loads 0
    // here. With no byte of group C, as in the empty stream, it would load its default, 1.
    expectStagesHoldPresets (processor, { 0, 0, 0, 0, 0, 0, 0, 0 });
    EXPECT_EQ (switchesOf (processor), switches);
    EXPECT_EQ (editorValuesOf (processor), editorValues);
}

TEST_F (StateStreamTest, StreamOfFourHundredSixtyFourBytesSetsOnlyTheCategoryFromItsLastBytes)
{
    auto stream = stateOf (processor);
    // Leaves four bytes of group F, which starts at 460: the category is there, the entry and the
    // flags are not.
    stream.resize (464);
    writeInt (stream, groupFOffset, 3);

    processor.setGlobalPreset (2, 7);
    processor.setPresetModified (true);
    processor.setSmallWindow (true);
    restore (processor, stream);

    // Category 3 comes from the stream. The entry goes from 7 to 0 and the modified flag is
    // cleared, as if zeros had been read, but the window size stays as set above.
    EXPECT_EQ (editorValuesOf (processor), (EditorValues { 3, 0, false, true }));
}

TEST_F (StateStreamTest, AValueCutShortReadsAsZero)
{
    auto stream = stateOf (processor);
    // Six bytes hold parameter 0 in full and half of parameter 1. The half is not used: parameter
    // 1 becomes 0, although its saved value was about 0.816.
    stream.resize (6);
    restore (processor, stream);

    EXPECT_FLOAT_EQ (parameterValue (processor, 0), inputDefault);
    for (int i = 1; i < 22; ++i)
        EXPECT_EQ (parameterValue (processor, i), 0.0f) << "parameter " << i;
    expectStagesHoldPresets (processor, defaultPresets);
}

TEST_F (StateStreamTest, StageValuesOfGroupBAreOverwrittenByThePresetsGroupCNames)
{
    auto stream = stateOf (processor);
    // Fills all of group B with one value, so any stage value still at 0.25 where its preset says
    // otherwise gives itself away.
    for (int offset = groupBOffset; offset < groupCOffset; offset += 4)
        writeFloat (stream, offset, 0.25f);
    // Each index differs from that stage's default, so the result cannot come from the default
    // presets.
    const std::array<int, 8> named { 2, 1, 4, 2, 1, 2, 3, 1 };
    for (int s = 0; s < 8; ++s)
        writeInt (stream, groupCOffset + 4 * s, named[static_cast<size_t> (s)]);

    restore (processor, stream);

    expectStagesHoldPresets (processor, named);
    EXPECT_TRUE (isValidState (stateOf (processor)));
}

struct StagePresetCase
{
    int stage;
    std::int32_t streamIndex;
    int loadedIndex;

    friend std::ostream& operator<< (std::ostream& out, const StagePresetCase& c)
    {
        return out << "stage " << c.stage << " index " << c.streamIndex << " loads " << c.loadedIndex;
    }
};

class StagePresetInStreamTest : public StateStreamTest, public testing::WithParamInterface<StagePresetCase>
{
};

// Only one stage gets the index under test. The others carry their last preset and must keep it,
// which shows that a bad index affects its own stage alone.
TEST_P (StagePresetInStreamTest, IndexOutsideTheStagesPresetsLoadsItsDefault)
{
    const auto& testCase = GetParam();
    std::array<int, 8> expected { 2, 2, 5, 3, 2, 2, 5, 4 };
    auto stream = stateOf (processor);
    for (int s = 0; s < 8; ++s)
        writeInt (stream, groupCOffset + 4 * s, expected[static_cast<size_t> (s)]);
    writeInt (stream, groupCOffset + 4 * testCase.stage, testCase.streamIndex);
    expected[static_cast<size_t> (testCase.stage)] = testCase.loadedIndex;

    restore (processor, stream);

    expectStagesHoldPresets (processor, expected);
    EXPECT_TRUE (isValidState (stateOf (processor)));
}

// Pairs around the limit: stage 2 accepts 5 but turns 6 into 0, stage 7 accepts 4 but turns 5 into
// 0. Stage 0 falls back to 1, its default, while a valid 0 stays 0.
INSTANTIATE_TEST_SUITE_P (Indices, StagePresetInStreamTest, testing::Values (
    StagePresetCase { 0, 3, 1 },
    StagePresetCase { 0, -1, 1 },
    StagePresetCase { 0, 0, 0 },
    StagePresetCase { 1, 3, 0 },
    StagePresetCase { 2, 6, 0 },
    StagePresetCase { 2, 5, 5 },
    StagePresetCase { 3, 4, 0 },
    StagePresetCase { 4, std::numeric_limits<std::int32_t>::max(), 0 },
    StagePresetCase { 5, std::numeric_limits<std::int32_t>::min(), 0 },
    StagePresetCase { 6, 6, 0 },
    StagePresetCase { 7, 5, 0 },
    StagePresetCase { 7, 4, 4 }));

struct GlobalPresetCase
{
    std::int32_t category;
    std::int32_t index;
    EditorValues expected;

    friend std::ostream& operator<< (std::ostream& out, const GlobalPresetCase& c)
    {
        return out << "category " << c.category << " index " << c.index << " becomes " << c.expected.category << ", " << c.expected.index;
    }
};

class GlobalPresetInStreamTest : public StateStreamTest, public testing::WithParamInterface<GlobalPresetCase>
{
};

TEST_P (GlobalPresetInStreamTest, ChoiceOutsideTheCatalogueBecomesItsFirstEntry)
{
    const auto& testCase = GetParam();
    auto stream = stateOf (processor);
    writeInt (stream, groupFOffset, testCase.category);
    writeInt (stream, groupFOffset + 4, testCase.index);
    // The modified flag is set in every case and expected back as true, so replacing a bad choice
    // must not clear it.
    writeInt (stream, groupFOffset + 8, 1);

    // Starts away from 0, 0, so that result can only come from the restore.
    processor.setGlobalPreset (1, 1);
    restore (processor, stream);

    EXPECT_EQ (editorValuesOf (processor), testCase.expected);
    EXPECT_TRUE (isValidState (stateOf (processor)));
}

// The first five are the last entries of the five categories, the next five lie one past them.
// Category and entry fall back together: 1 with entry 5 becomes 0, 0 and not 1, 0.
INSTANTIATE_TEST_SUITE_P (Choices, GlobalPresetInStreamTest, testing::Values (
    GlobalPresetCase { 0, 13, { 0, 13, true, false } },
    GlobalPresetCase { 1, 4, { 1, 4, true, false } },
    GlobalPresetCase { 2, 9, { 2, 9, true, false } },
    GlobalPresetCase { 3, 3, { 3, 3, true, false } },
    GlobalPresetCase { 4, 3, { 4, 3, true, false } },
    GlobalPresetCase { 0, 14, { 0, 0, true, false } },
    GlobalPresetCase { 1, 5, { 0, 0, true, false } },
    GlobalPresetCase { 2, 10, { 0, 0, true, false } },
    GlobalPresetCase { 3, 4, { 0, 0, true, false } },
    GlobalPresetCase { 4, 4, { 0, 0, true, false } },
    GlobalPresetCase { 5, 0, { 0, 0, true, false } },
    GlobalPresetCase { -1, 0, { 0, 0, true, false } },
    GlobalPresetCase { 2, -1, { 0, 0, true, false } },
    GlobalPresetCase { std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), { 0, 0, true, false } }));

struct HostValueCase
{
    int parameter;
    float streamValue;
    float restoredValue;

    friend std::ostream& operator<< (std::ostream& out, const HostValueCase& c)
    {
        return out << "parameter " << c.parameter << " " << c.streamValue << " becomes " << c.restoredValue;
    }
};

class HostValueInStreamTest : public StateStreamTest, public testing::WithParamInterface<HostValueCase>
{
};

TEST_P (HostValueInStreamTest, NonFiniteBecomesTheDefaultAndOtherValuesAreClampedToTheUnitRange)
{
    const auto& testCase = GetParam();
    auto stream = stateOf (processor);
    // Replaces one value in a default state; the other 21 stay valid.
    writeFloat (stream, 4 * testCase.parameter, testCase.streamValue);

    ParameterChangeRecorder recorder;
    processor.addListener (&recorder);
    restore (processor, stream);
    processor.removeListener (&recorder);

    EXPECT_FLOAT_EQ (parameterValue (processor, testCase.parameter), testCase.restoredValue);
    // Has to stop the test, because the next line uses the parameter number as a position in this
    // list. That works only while a restore tells the parameters once each, in index order.
    ASSERT_EQ (recorder.changes.size(), 22u);
    // Listeners must receive the cleaned value, not the one from the stream.
    EXPECT_FLOAT_EQ (recorder.changes[static_cast<size_t> (testCase.parameter)].second, testCase.restoredValue);
    EXPECT_TRUE (isValidState (stateOf (processor)));
}

// Infinity is not clamped: parameter 1 goes to its default of about 0.816, not to 1. Finite values
// are clamped however large, so the largest float becomes 1 and the lowest 0. The smallest
// positive float is in range and is kept.
INSTANTIATE_TEST_SUITE_P (Values, HostValueInStreamTest, testing::Values (
    HostValueCase { 0, notANumber, inputDefault },
    HostValueCase { 1, infinity, inputDefault },
    HostValueCase { 2, -infinity, 0.0f },
    HostValueCase { 18, -notANumber, 0.5f },
    HostValueCase { 19, std::numeric_limits<float>::signaling_NaN(), 0.5f },
    HostValueCase { 5, 2.0f, 1.0f },
    HostValueCase { 0, -0.5f, 0.0f },
    HostValueCase { 12, std::numeric_limits<float>::max(), 1.0f },
    HostValueCase { 13, std::numeric_limits<float>::lowest(), 0.0f },
    HostValueCase { 20, 0.25f, 0.25f },
    HostValueCase { 21, std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::denorm_min() }));

struct CleaningCase
{
    float value;
    float fallback;
    float cleaned;

    friend std::ostream& operator<< (std::ostream& out, const CleaningCase& c)
    {
        return out << c.value << " with fallback " << c.fallback << " becomes " << c.cleaned;
    }
};

class StageValueCleaningTest : public testing::TestWithParam<CleaningCase>
{
};

// Group B passes through this rule before any stage sees it (the presets of group C then overwrite it).
TEST_P (StageValueCleaningTest, NonFiniteBecomesTheFallbackAndOtherValuesAreClampedToTheUnitRange)
{
    const auto& testCase = GetParam();
    // Calls the rule directly, since after a restore the stages hold preset values and the cleaned
    // ones can no longer be seen.
    EXPECT_EQ (StateStream::cleanNormalised (testCase.value, testCase.fallback), testCase.cleaned);
}

// The fallbacks 0.3 and 0.7 are neither 0 nor 1, so falling back and clamping give different
// results: minus infinity becomes 0.7, while -1.0e30 becomes 0. Both ends of the range pass
// unchanged.
INSTANTIATE_TEST_SUITE_P (Values, StageValueCleaningTest, testing::Values (
    CleaningCase { notANumber, 0.3f, 0.3f },
    CleaningCase { infinity, 0.3f, 0.3f },
    CleaningCase { -infinity, 0.7f, 0.7f },
    CleaningCase { 1.5f, 0.3f, 1.0f },
    CleaningCase { -1.0e30f, 0.3f, 0.0f },
    CleaningCase { 0.0f, 0.3f, 0.0f },
    CleaningCase { 1.0f, 0.3f, 1.0f },
    CleaningCase { 0.6f, 0.3f, 0.6f }));
