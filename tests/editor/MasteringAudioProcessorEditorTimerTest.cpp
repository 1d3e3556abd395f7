/*
 * Drives a prepared processor and its open editor through host-side changes and then reads the
 * widgets. Parameter changes and audio blocks reach the display through tick(), while state
 * restores are checked with no tick in between. The state tests take the processor's own saved
 * bytes, overwrite single integers at fixed offsets and restore the result, so the rest of the
 * state stays as the processor wrote it. The lamp and glow tests depend on the number and order of
 * blocks and ticks, because the shown values move by a fixed step per tick.
 */
#include "EditorBehaviourTestSupport.h"

#include <cmath>
#include <cstring>
#include <limits>

using namespace editor_test;

namespace
{
    constexpr int inputIndex = HostParameterIndex::input, outputIndex = HostParameterIndex::output,
                  preCompAmount = HostParameterIndex::preCompAmount;

    // Byte offsets of the host state's last groups: stage presets, then the editor's values.
    constexpr int stagePresetOffset = 408;
    // Each field is a four-byte integer. The preset of stage s lies at 408 + 4 * s, so the
    // thirteen slots up to 460 must not be overrun by a stage index.
    constexpr int globalCategoryOffset = 460, globalIndexOffset = 464, presetModifiedOffset = 468, smallWindowOffset = 472;

    // Overwrites four bytes in place, in little-endian order on any machine. The block must
    // already hold at least offset + 4 bytes, since nothing here grows it. Copying bytes avoids
    // any alignment demand on the offset.
    void writeInt (juce::MemoryBlock& state, int offset, std::int32_t value)
    {
        const auto bits = juce::ByteOrder::swapIfBigEndian (static_cast<std::uint32_t> (value));
        std::memcpy (static_cast<char*> (state.getData()) + offset, &bits, sizeof (bits));
    }

    /** One block through the processor with a single sample of the given value in each channel. */
    void processImpulse (MasteringAudioProcessor& processor, float sample)
    {
        juce::AudioBuffer<float> buffer (2, 256);
        // A new AudioBuffer holds undefined samples, so without the clear a stray value could
        // outdo the impulse as the peak.
        buffer.clear();
        buffer.setSample (0, 10, sample);
        buffer.setSample (1, 10, sample);
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
    }
}

class EditorTimerTest : public EditorTest
{
protected:
    void SetUp() override
    {
        // The processor gets its rate and block size before the base fixture's set-up runs. Blocks
        // in these tests are 256 samples long to match.
        processor.setRateAndBufferSizeDetails (44100.0, 256);
        processor.prepareToPlay (44100.0, 256);
        EditorTest::SetUp();
    }

    void restore (const juce::MemoryBlock& state)
    {
        processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    }

    juce::MemoryBlock currentState()
    {
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        return state;
    }
};

TEST_F (EditorTimerTest, KnobsFollowHostAutomationWithinOneTick)
{
    parameter (inputIndex).setValueNotifyingHost (0.3f);
    parameter (preCompAmount).setValueNotifyingHost (0.9f);
    tick();
    EXPECT_FLOAT_EQ (widget (inputIndex).getValue(), 0.3f);
    EXPECT_FLOAT_EQ (widget (preCompAmount).getValue(), 0.9f);
    EXPECT_FALSE (processor.isPresetModified()) << "host automation leaves the mark";
}

TEST_F (EditorTimerTest, AnIdleEditorRepaintsNoKnob)
{
    tick();
    // The counter starts after a first tick, so repaints that catch up with the initial state are
    // not counted.
    RepaintCounter repaints (widget (inputIndex));
    tick (5);
    EXPECT_EQ (repaints.count(), 0);
}

TEST_F (EditorTimerTest, WithoutInputTheLampFallsByATenthPerTickToMinusTwenty)
{
    auto& lamp = editor->getInputLamp();
    // Starting one above the floor makes both phases visible: five ticks of 0.1 give -19.5, and
    // twenty more would give -21.5 but stop at -20. The measured level is a separate value and
    // reads -100 without input.
    lamp.shownLevel = -19.0f;
    tick (5);
    EXPECT_FLOAT_EQ (lamp.level, -100.0f);
    EXPECT_NEAR (lamp.shownLevel, -19.5f, 1.0e-4f);
    tick (20);
    EXPECT_FLOAT_EQ (lamp.shownLevel, -20.0f);
}

TEST_F (EditorTimerTest, AnInputPeakRaisesTheLampByThreePerTickAndIsTakenOnce)
{
    // The high-pass filter lies before the peak capture; bypassed, it passes the sample as it is.
    parameter (stageBypassIndex (stage::hpFilter)).setValueNotifyingHost (1.0f);
    processImpulse (processor, 0.5f);

    auto& lamp = editor->getInputLamp();
    // The expected level belongs to 0.25, half the impulse's 0.5: 20 * log10(0.25) is about
    // -12.04. That is far enough above the resting -20 for the first tick to climb a full step of
    // 3, to -17.
    const float expected = 20.0f * std::log10 (0.25f);
    tick();
    EXPECT_NEAR (lamp.level, expected, 1.0e-3f);
    EXPECT_FLOAT_EQ (lamp.shownLevel, -17.0f);

    tick();
    EXPECT_FLOAT_EQ (lamp.level, -100.0f) << "the tick took the peak";
    EXPECT_NEAR (lamp.shownLevel, -17.1f, 1.0e-4f);

    // Each round needs its own block, because a tick consumes the peak. From -14.1 a full step
    // would reach -11.1, past the level, so the second round ends at about -12.04.
    for (int t = 0; t < 2; ++t)
    {
        processImpulse (processor, 0.5f);
        tick();
    }
    EXPECT_NEAR (lamp.shownLevel, expected, 1.0e-3f) << "-17.1, -14.1, then the climb stops at the level";
    processImpulse (processor, 0.5f);
    tick();
    EXPECT_NEAR (lamp.shownLevel, expected - 0.1f, 1.0e-3f) << "a level no higher than the shown one lets it fall";
}

TEST_F (EditorTimerTest, TheLimitersGainReductionLightsTheOutputKnob)
{
    parameter (inputIndex).setValueNotifyingHost (1.0f); // +18 dB
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    for (int block = 0; block < 40; ++block)
    {
        // The sine's phase runs on across blocks, so no jump occurs at their edges. Forty blocks
        // are 10240 samples, about 0.23 s at 44100 Hz, and +18 dB lifts the 0.9 amplitude to
        // roughly 7.
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (c, i, 0.9f * std::sin (0.05f * (float) (block * buffer.getNumSamples() + i)));
        processor.processBlock (buffer, midi);
    }

    auto& output = dynamic_cast<QMKnob&> (widget (outputIndex));
    tick();
    // Copied by value, since the next tick changes the knob's own field. No block is processed
    // between the two ticks, so only the decay of 0.01 can show.
    const float glow = output.glow;
    EXPECT_GT (glow, 0.0f);
    tick();
    EXPECT_NEAR (output.glow, glow - 0.01f, 1.0e-6f) << "the read cleared the meter; the glow only decays";
}

TEST_F (EditorTimerTest, ARestoreRefreshesTheEditorAndItsWindowSize)
{
    auto state = currentState();
    writeInt (state, globalCategoryOffset, 3);
    writeInt (state, globalIndexOffset, 1);
    writeInt (state, presetModifiedOffset, 1);
    writeInt (state, smallWindowOffset, 1);
    writeInt (state, stagePresetOffset + 4 * stage::stereo, 2);

    // No tick follows the restore, so the window size, switch, preset name and stage popup must
    // all be up to date once setStateInformation returns.
    restore (state);
    EXPECT_EQ (editor->getHeight(), MasteringAudioProcessorEditor::smallWindowHeight);
    EXPECT_FLOAT_EQ (editor->getWindowSizeSwitch().getValue(), 1.0f) << "shows zoom_in, as a click to the small window does";
    EXPECT_EQ (editor->getGlobalPresetBrowser().getButton().getText(), "* Airy Vocals");
    EXPECT_EQ (editor->getStagePopup (stage::stereo).getSelected(), 2);

    // Only the mark and the window size change here. Category 3 and index 1 remain in the state,
    // so the same name must reappear without its leading "* ".
    writeInt (state, presetModifiedOffset, 0);
    writeInt (state, smallWindowOffset, 0);
    restore (state);
    EXPECT_EQ (editor->getHeight(), MasteringAudioProcessorEditor::largeWindowHeight);
    EXPECT_FLOAT_EQ (editor->getWindowSizeSwitch().getValue(), 0.0f) << "shows zoom_out";
    EXPECT_EQ (editor->getGlobalPresetBrowser().getButton().getText(), "Airy Vocals");

    // The restore left the switch as a click would have: the next click flips to the other size.
    writeInt (state, smallWindowOffset, 1);
    restore (state);
    click (editor->getWindowSizeSwitch());
    EXPECT_FALSE (processor.isSmallWindow());
    EXPECT_EQ (editor->getHeight(), MasteringAudioProcessorEditor::largeWindowHeight);
    EXPECT_FLOAT_EQ (editor->getWindowSizeSwitch().getValue(), 0.0f);
}

// Whatever a host state held, the choosers show choices that exist.
TEST_F (EditorTimerTest, AStateWithChoicesOutsideTheCataloguesShowsValidOnes)
{
    auto state = currentState();
    writeInt (state, globalCategoryOffset, 7);
    writeInt (state, globalIndexOffset, 99);
    // Even stages get a number that is too high and odd ones a negative number, so both sides of
    // the valid range are tried.
    for (int s = 0; s < MasteringAudioProcessor::numStages; ++s)
        writeInt (state, stagePresetOffset + 4 * s, s % 2 == 0 ? 42 : -5);
    restore (state);

    EXPECT_EQ (editor->getGlobalPresetBrowser().getSelectedCategory(), 0);
    EXPECT_EQ (editor->getGlobalPresetBrowser().getSelectedPreset(), 0);
    // The modified field is left as it was saved, so a leading mark is stripped and the check
    // concerns the name alone.
    EXPECT_EQ (editor->getGlobalPresetBrowser().getButton().getText().trimCharactersAtStart ("* "), "Default");
    for (int s = 0; s < MasteringAudioProcessor::numStages; ++s)
    {
        const int shown = editor->getStagePopup (s).getSelected();
        EXPECT_TRUE (StagePresets::isValid (s, shown)) << "stage " << s << " shows " << shown;
        EXPECT_FALSE (editor->getStagePopup (s).getButton().getText().isEmpty()) << "stage " << s;
    }
}

TEST_F (EditorTimerTest, NotANumberFromTheHostIsShownAndHoveredSafely)
{
    // setValue stores the value as a host would, without notifying listeners. The tick and the
    // full refresh then both meet the NaN, and the hover turns it into text, where a switch reads
    // as OFF.
    parameter (stageBypassIndex (stage::equaliser)).setValue (std::numeric_limits<float>::quiet_NaN());
    parameter (17).setValue (std::numeric_limits<float>::quiet_NaN());
    tick();
    editor->refreshFromProcessor();
    hover (editor->getEqPlate().onOffSwitch);
    EXPECT_EQ (headerTitle(), "BYPASS: OFF");
}
