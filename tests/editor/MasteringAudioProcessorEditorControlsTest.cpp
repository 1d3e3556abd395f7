/*
 * Drives an open editor with synthetic mouse events, host writes and timer ticks, then compares
 * the widgets, the processor and the recording host. A user's edit travels from a widget through
 * the editor to the host parameter. A host change travels back when the test calls tick(), so a
 * test that writes a parameter ticks, refreshes or presses before it looks at the window. Two
 * tables repeat one check over many controls: the gesture around an edit, and the controls that a
 * bypass disables.
 */
#include "EditorBehaviourTestSupport.h"

#include <set>

using namespace editor_test;

namespace
{
    constexpr int inputIndex = HostParameterIndex::input, outputIndex = HostParameterIndex::output, gainIndex = HostParameterIndex::gain;
    constexpr int preCompAmount = HostParameterIndex::preCompAmount, lowAmount = HostParameterIndex::firstBandAmount,
                  stereoAmount = HostParameterIndex::stereoAmount;
}

TEST_F (EditorTest, KnobDragReachesTheHostParameterInsideOneGesture)
{
    const float before = parameter (inputIndex).getValue();
    dragKnob (inputIndex, -20);

    const float after = widget (inputIndex).getValue();
    EXPECT_GT (after, before);
    EXPECT_FLOAT_EQ (parameter (inputIndex).getValue(), after);
    // The list is compared whole: a second gesture, a value after the end or an event of another
    // parameter would fail it as well.
    EXPECT_EQ (host.kinds(), (std::vector<std::string> { "begin 0", "change 0", "change 0", "end 0" }));
    EXPECT_TRUE (processor.isPresetModified());
    EXPECT_TRUE (editor->getGlobalPresetBrowser().isModified());
}

// --- Every edit reaches the host inside one gesture ----------------------------------------------

class EditorGestureTest;

namespace
{
    // One row of the gesture table. The action takes the fixture by reference, so the fixture is
    // declared ahead: it in turn derives from a template over this struct. A plain function
    // pointer is enough because the actions capture nothing.
    struct GestureCase
    {
        const char* name;
        /** The host parameter whose events are checked. */
        int index;
        /** What the user (and, for the interruption, the host) does. */
        void (*act) (EditorGestureTest& test);
        /** The host's events of that parameter, in order. */
        std::vector<std::string> expected;
    };

    std::ostream& operator<< (std::ostream& out, const GestureCase& c) { return out << c.name; }

    // The dial's centre in the knob's own coordinates, the point the cases press. The cast to a
    // reference throws std::bad_cast for a widget that is no QMKnob.
    juce::Point<float> dialOf (EComponent& widget)
    {
        auto& knob = dynamic_cast<QMKnob&> (widget);
        return { knob.centreX, knob.centreY };
    }
}

class EditorGestureTest : public EditorTest, public testing::WithParamInterface<GestureCase>
{
public:
    // The cases' actions reach the fixture's helpers through these.
    void clickOn (juce::Component& component) { click (component); }
    EComponent& knob (int index) { return widget (index); }
    QMPlate& plate (int stageIndex) { return plateOf (stageIndex); }
    SyntheticMouse& pointer() { return mouse; }
    void hostSets (int index, float value) { parameter (index).setValueNotifyingHost (value); }
    void timerTick() { tick(); }
};

// A host that records touch automation, and every VST3 host, expects each edit between a begin and
// an end of its gesture: no value outside one, and every gesture closed exactly once.
TEST_P (EditorGestureTest, ReachesTheHostAsBeginValuesEnd)
{
    const auto& c = GetParam();
    c.act (*this);

    std::vector<std::string> events;
    // An event reads as a kind, a space and an index. For "begin 12" the space is at 5, so the
    // text from 6 on is "12"; comparing it whole keeps index 1 apart from 12. Events of other
    // parameters are dropped, such as those of the bypass that the interrupted drag sets itself.
    for (const auto& event : host.kinds())
        if (event.substr (event.find (' ') + 1) == std::to_string (c.index))
            events.push_back (event);
    EXPECT_EQ (events, c.expected);
}

// The last argument turns a row's name into the test's name, so names need to be unique and made
// of letters, digits or underscores. Stage bypass indices start at 4, which makes the pre
// compressor's 5.
INSTANTIATE_TEST_SUITE_P (Table, EditorGestureTest, testing::Values (
    GestureCase { "PlateSwitchClick", stageBypassIndex (stage::preCompressor),
                  [] (EditorGestureTest& g) { g.clickOn (g.plate (stage::preCompressor).onOffSwitch); },
                  { "begin 5", "change 5", "end 5" } },
    GestureCase { "BypassAllClick", bypassAllIndex,
                  [] (EditorGestureTest& g) { g.clickOn (g.knob (bypassAllIndex)); },
                  { "begin 3", "change 3", "end 3" } },
    GestureCase { "WheelStep", stereoAmount,
                  [] (EditorGestureTest& g)
                  {
                      // The wheel has neither press nor release, so the gesture has to open and
                      // close around this one value.
                      g.pointer().wheel (g.knob (stereoAmount), dialOf (g.knob (stereoAmount)), 0.25f);
                  },
                  { "begin 17", "change 17", "end 17" } },
    // The first click is a press of its own; the second click's press holds the reset.
    GestureCase { "DoubleClickReset", inputIndex,
                  [] (EditorGestureTest& g)
                  {
                      g.pointer().doubleClick (g.knob (inputIndex), dialOf (g.knob (inputIndex)));
                  },
                  { "begin 0", "end 0", "begin 0", "change 0", "end 0" } },
    // The host bypasses the stage under the user's drag and lets it run again before the release:
    // the press ended with the bypass, and its later drag steps are no edits.
    GestureCase { "DisabledAndEnabledMidDrag", preCompAmount,
                  [] (EditorGestureTest& g)
                  {
                      auto& knob = g.knob (preCompAmount);
                      const auto dial = dialOf (knob);
                      g.pointer().down (knob, dial);
                      g.pointer().drag (knob, dial.translated (0.0f, -10.0f));
                      g.hostSets (stageBypassIndex (stage::preCompressor), 1.0f);
                      // The bypass disables knob 12 here, while the pointer is still down, and
                      // that closes its gesture.
                      g.timerTick();
                      g.hostSets (stageBypassIndex (stage::preCompressor), 0.0f);
                      g.timerTick();
                      // The knob is enabled again by now, so its state no longer holds this step
                      // back; the ended press has to. Another change 12 would lie outside a
                      // gesture, and the release below must not send a second end 12.
                      g.pointer().drag (knob, dial.translated (0.0f, -20.0f));
                      g.pointer().up (knob, dial.translated (0.0f, -20.0f));
                  },
                  { "begin 12", "change 12", "end 12" } }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

// --- Bypass switches disable exactly the controls of their stage ---------------------------------

namespace
{
    // What one bypass switch changes while it is on. The alpha and the opacities are those of the
    // bypassed state; while it is off the check expects 1.0 for the lamp and 0.75 for both titles.
    struct BypassCase
    {
        int switchIndex;
        std::set<int> disabledKnobs;
        bool bandMutesDisabled, hpListDisabled, limiterListDisabled;
        float lampAlpha, hpTitleOpacity, limiterTitleOpacity;
    };

    std::ostream& operator<< (std::ostream& out, const BypassCase& c)
    {
        return out << "BYPASS host parameter " << c.switchIndex;
    }
}

class EditorBypassTest : public EditorTest, public testing::WithParamInterface<BypassCase>
{
protected:
    // The stage switches sit on their plates and count from stageBypassIndex (0), which is 4:
    // index 9 gives plate 5, the limiter's. The switch for everything is on no plate and is looked
    // up by itself.
    juce::Component& bypassSwitch (int index)
    {
        if (index == bypassAllIndex)
            return editor->getBypassAllSwitch();
        return plateOf (index - stageBypassIndex (0)).onOffSwitch;
    }

    /** Every control that a bypass can disable is enabled, or disabled exactly as c says. */
    void expectControls (const BypassCase& c, bool bypassed, const char* when)
    {
        SCOPED_TRACE (when);
        for (int i = 0; i < MasteringAudioProcessor::numHostParameters; ++i)
        {
            // Indices 3 to 11 are the bypass switches themselves, which leaves the knobs 0 to 2
            // and 12 to 21.
            const bool isKnob = i != bypassAllIndex && (i < stageBypassIndex (0) || i > stageBypassIndex (7));
            if (! isKnob)
                continue;
            // Knobs outside the set are checked too: with the multiband bypassed, 14 has to be
            // disabled and 17 enabled, so a bypass that reaches into another stage fails.
            EXPECT_EQ (widget (i).isEnabled(), ! (bypassed && c.disabledKnobs.count (i) > 0)) << "knob " << i;
        }
        for (int band = 0; band < MasteringAudioProcessor::numBands; ++band)
            EXPECT_EQ (editor->getBandMuteSwitch (band).isEnabled(), ! (bypassed && c.bandMutesDisabled)) << "band mute " << band;
        EXPECT_EQ (editor->getHPList().isEnabled(), ! (bypassed && c.hpListDisabled));
        EXPECT_EQ (editor->getLimiterList().isEnabled(), ! (bypassed && c.limiterListDisabled));
        // A component keeps its alpha in 8 bits.
        EXPECT_NEAR (editor->getInputLamp().getAlpha(), bypassed ? c.lampAlpha : 1.0f, 1.0f / 255.0f);
        EXPECT_FLOAT_EQ (editor->getHPPlate().opacity, bypassed ? c.hpTitleOpacity : 0.75f);
        EXPECT_FLOAT_EQ (editor->getLimiterPlate().opacity, bypassed ? c.limiterTitleOpacity : 0.75f);
        EXPECT_FLOAT_EQ (parameter (c.switchIndex).getValue(), bypassed ? 1.0f : 0.0f);
    }
};

TEST_P (EditorBypassTest, ClickingTheSwitchDisablesExactlyItsControlsAndSetsItsHostParameter)
{
    const auto& c = GetParam();
    expectControls (c, false, "before");

    click (bypassSwitch (c.switchIndex));
    expectControls (c, true, "switched on");
    EXPECT_EQ (editor->getChangeView().text, "ON");
    EXPECT_TRUE (processor.isPresetModified());

    click (bypassSwitch (c.switchIndex));
    expectControls (c, false, "switched off again");
    EXPECT_EQ (editor->getChangeView().text, "OFF");
}

// Host automation (or a restore) of a BYPASS: within one tick the window shows what a click on its
// switch would have, and the next click flips it back, as the switch shows the host's value.
TEST_P (EditorBypassTest, AHostChangeShowsWithinOneTickWhatAClickWould)
{
    const auto& c = GetParam();
    parameter (c.switchIndex).setValueNotifyingHost (1.0f);
    tick();
    expectControls (c, true, "host bypassed it");
    EXPECT_FLOAT_EQ (dynamic_cast<EComponent&> (bypassSwitch (c.switchIndex)).getValue(), 1.0f) << "the switch's picture";
    EXPECT_FALSE (processor.isPresetModified()) << "host automation leaves the mark";

    // The host's value is 1, so the click must send 0. A switch that still held its old 0 would
    // send 1 again and leave the bypass on.
    click (bypassSwitch (c.switchIndex));
    expectControls (c, false, "one click after the host's change");

    parameter (c.switchIndex).setValueNotifyingHost (1.0f);
    // This tick makes the window show the bypass before the host undoes it; without it both writes
    // could cancel out unseen.
    tick();
    parameter (c.switchIndex).setValueNotifyingHost (0.0f);
    tick();
    expectControls (c, false, "the host's change undone");
}

// No tick runs here, so refreshFromProcessor() has to apply the bypass itself instead of leaving
// it to the timer.
TEST_P (EditorBypassTest, ARefreshAppliesWhatAClickWould)
{
    const auto& c = GetParam();
    parameter (c.switchIndex).setValueNotifyingHost (1.0f);
    editor->refreshFromProcessor();
    expectControls (c, true, "refreshed");
}

// Columns after the knobs: band mutes, HP list and limiter list disabled, then lamp alpha, HP
// title and limiter title opacity. Bypassing everything disables just the input and output knobs
// and dims the lamp to 0.5. The gain knob, index 2, is in no row and so has to stay enabled
// throughout.
INSTANTIATE_TEST_SUITE_P (Table, EditorBypassTest, testing::Values (
    BypassCase { bypassAllIndex, { inputIndex, outputIndex }, false, false, false, 0.5f, 0.75f, 0.75f },
    BypassCase { stageBypassIndex (stage::hpFilter), {}, false, true, false, 1.0f, 0.1f, 0.75f },
    BypassCase { stageBypassIndex (stage::preCompressor), { 12 }, false, false, false, 1.0f, 0.75f, 0.75f },
    BypassCase { stageBypassIndex (stage::multiband), { 13, 14, 15, 16 }, true, false, false, 1.0f, 0.75f, 0.75f },
    BypassCase { stageBypassIndex (stage::stereo), { 17 }, false, false, false, 1.0f, 0.75f, 0.75f },
    BypassCase { stageBypassIndex (stage::equaliser), { 18, 19 }, false, false, false, 1.0f, 0.75f, 0.75f },
    BypassCase { stageBypassIndex (stage::limiter), {}, false, false, true, 1.0f, 0.75f, 0.1f },
    BypassCase { stageBypassIndex (stage::distortion), { 20 }, false, false, false, 1.0f, 0.75f, 0.75f },
    BypassCase { stageBypassIndex (stage::addCompressor), { 21 }, false, false, false, 1.0f, 0.75f, 0.75f }));

// --- The editor's own switches ----------------------------------------------------------------------

TEST_F (EditorTest, BandMuteSwitchesReachTheProcessorAndNoHostParameter)
{
    // Mutes add up: after the click for band 1, bands 0 and 1 are off and 2 and 3 still on, which
    // is what b > band says.
    for (int band = 0; band < MasteringAudioProcessor::numBands; ++band)
    {
        const auto textBefore = editor->getChangeView().text;
        click (editor->getBandMuteSwitch (band));
        for (int b = 0; b < MasteringAudioProcessor::numBands; ++b)
            EXPECT_EQ (processor.isBandEnabled (b), b > band) << "after muting band " << band;
        EXPECT_EQ (editor->getChangeView().text, textBefore);
    }
    click (editor->getBandMuteSwitch (1));
    EXPECT_TRUE (processor.isBandEnabled (1));

    EXPECT_TRUE (host.events.empty()) << "the switches' gestures and values reach the host as nothing";
    EXPECT_TRUE (processor.isPresetModified());
    EXPECT_TRUE (editor->getGlobalPresetBrowser().getButton().getText().startsWith ("* "));
}

TEST_F (EditorTest, AddSoloReachesTheProcessor)
{
    click (editor->getAddSoloSwitch());
    EXPECT_TRUE (processor.isAddSolo());
    click (editor->getAddSoloSwitch());
    EXPECT_FALSE (processor.isAddSolo());
    EXPECT_TRUE (host.events.empty());
    EXPECT_TRUE (processor.isPresetModified());
}

TEST_F (EditorTest, WindowSizeSwitchFlipsTheSmallWindowAndTheSize)
{
    ASSERT_EQ (editor->getHeight(), MasteringAudioProcessorEditor::largeWindowHeight);

    click (editor->getWindowSizeSwitch());
    EXPECT_TRUE (processor.isSmallWindow());
    EXPECT_EQ (editor->getHeight(), MasteringAudioProcessorEditor::smallWindowHeight);
    EXPECT_FALSE (editor->getHeader().isVisible());
    EXPECT_FALSE (editor->getGlobalPresetBrowser().getButton().isVisible());
    EXPECT_TRUE (processor.isPresetModified());

    click (editor->getWindowSizeSwitch());
    EXPECT_FALSE (processor.isSmallWindow());
    EXPECT_EQ (editor->getHeight(), MasteringAudioProcessorEditor::largeWindowHeight);
    EXPECT_TRUE (editor->getHeader().isVisible());
    EXPECT_TRUE (editor->getGlobalPresetBrowser().getButton().isVisible());
    EXPECT_TRUE (host.events.empty());
}

// --- Knob labels and defaults -------------------------------------------------------------------------

TEST_F (EditorTest, KnobsAskForTheirParametersNamesAndDefaults)
{
    EXPECT_EQ (editor->getParameterName (inputIndex), "INPUT");
    EXPECT_EQ (editor->getParameterName (15), "HIGH MID");
    EXPECT_EQ (editor->getParameterName (-1), "PARAMNAME");
    // Input reads -80 dB at 0.0, and its default of 0 dB sits at 80 / 98, about 0.816.
    EXPECT_FLOAT_EQ (editor->getDefaultValue (inputIndex), 80.0f / 98.0f);
    EXPECT_FLOAT_EQ (editor->getDefaultValue (gainIndex), 0.0f);
    // This is the id of the first band mute switch, not a parameter index, and it gets 0 as its
    // default.
    EXPECT_FLOAT_EQ (editor->getDefaultValue (-1000), 0.0f);
}

TEST_F (EditorTest, DoubleClickResetsAKnobToItsDefaultAtTheHost)
{
    // Moves the knob away from its default first, as a knob already there would pass without any
    // reset.
    parameter (inputIndex).setValueNotifyingHost (0.2f);
    tick();
    auto& knob = dynamic_cast<QMKnob&> (widget (inputIndex));
    mouse.doubleClick (knob, { knob.centreX, knob.centreY });
    EXPECT_FLOAT_EQ (parameter (inputIndex).getValue(), 80.0f / 98.0f);
}

// --- The readout box -------------------------------------------------------------------------------------

TEST_F (EditorTest, PressingAKnobShowsItsHostValueBesideItUntilTheRelease)
{
    struct Case { int index; int xOffset, width; const char* text; };
    for (const auto c : { Case { gainIndex, -15, 42, "-80.00 dB" }, Case { preCompAmount, -10, 30, "50%" } })
    {
        SCOPED_TRACE (c.index);
        auto& knob = dynamic_cast<QMKnob&> (widget (c.index));
        // No tick follows, so the press itself has to fetch this value: 0.0 is -80 dB for the gain
        // and 0.5 is 50% for an amount.
        parameter (c.index).setValueNotifyingHost (c.index == gainIndex ? 0.0f : 0.5f);
        // The box is a child of the editor but the knob is a child of its plate, so both offsets
        // add up. For the gain plate at x 714 the box starts at 714 + k.getX() - 15.
        const auto plate = knob.getParentComponent()->getBounds();
        const auto k = knob.getBounds();

        mouse.down (knob, { knob.centreX, knob.centreY });
        EXPECT_EQ (editor->getChangeView().getBounds(),
                   juce::Rectangle<int> (plate.getX() + k.getX() + c.xOffset, plate.getY() + k.getY() + 10, c.width, 14));
        EXPECT_EQ (editor->getChangeView().text, c.text);
        EXPECT_FALSE (editor->getChangeView().linesMode);
        EXPECT_TRUE (editor->getChangeView().shown);

        mouse.up (knob, { knob.centreX, knob.centreY });
        EXPECT_FALSE (editor->getChangeView().shown);
    }
}

TEST_F (EditorTest, TurningAKnobWritesItsValueIntoTheReadoutBox)
{
    parameter (lowAmount).setValueNotifyingHost (0.5f);
    tick();
    // Calls the callback without a press. The text follows the value passed in, 0.125 or 12.5%
    // rounded to 13%, and not the parameter's 50%.
    editor->valueChanged (&widget (lowAmount), lowAmount, 0.125f);
    EXPECT_EQ (editor->getChangeView().text, "13%");
    EXPECT_FALSE (editor->getChangeView().shown) << "only the text changes";
}

TEST_F (EditorTest, MeterReadoutShowsTheMaximaAboveTheMeterInTheLargeWindow)
{
    auto& meter = editor->getMeterView();
    meter.shortTermMax = -3.456;
    meter.peakMax[0] = -60.0;
    meter.peakMax[1] = 0.0;

    hover (meter);
    const auto& box = editor->getChangeView();
    EXPECT_EQ (box.getBounds(), juce::Rectangle<int> (400, 140, 100, 40));
    EXPECT_TRUE (box.shown);
    EXPECT_TRUE (box.linesMode);
    EXPECT_EQ (box.topLine, "LUFS PEAK: -3.46 dB");
    EXPECT_EQ (box.middleLine, "LEFT PEAK: -60.00 dB");
    EXPECT_EQ (box.bottomLine, "RIGHT PEAK: 0.00 dB");

    // The box goes at once, while the header's help stays for 60 ticks after a leave.
    leave (meter);
    EXPECT_FALSE (box.shown);
}

TEST_F (EditorTest, MeterReadoutInTheSmallWindowSitsTopRight)
{
    click (editor->getWindowSizeSwitch());
    hover (editor->getMeterView());
    // The meter starts at y 17 here, and 38 pixels above it, as in the large window, would be y
    // -21, outside the window.
    EXPECT_EQ (editor->getChangeView().getBounds(), juce::Rectangle<int> (492, 9, 100, 40));
}

TEST_F (EditorTest, MeterReadoutWithOneChannelShowsTheLeftPeakTwice)
{
    // Closed before the layout changes and opened again after it, so the editor is built for one
    // channel.
    editor.reset();
    ASSERT_TRUE (processor.setBusesLayout ({ { juce::AudioChannelSet::mono() }, { juce::AudioChannelSet::mono() } }));
    openEditor();

    auto& meter = editor->getMeterView();
    meter.peakMax[0] = -12.0;
    // A different value in the second slot shows that the readout does not use it when there is
    // one channel.
    meter.peakMax[1] = -30.0;
    hover (meter);
    EXPECT_EQ (editor->getChangeView().bottomLine, "RIGHT PEAK: -12.00 dB");
}
