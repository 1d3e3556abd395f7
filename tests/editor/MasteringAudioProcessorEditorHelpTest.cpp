/*
 * Hovers over controls and reads the header, which shows a control's name or value and its help
 * while the pointer is on it. Leaving starts a countdown of 60 timer ticks before the default text
 * returns, and a new hover cancels it. A knob's value reaches the title at the hover and through
 * valueChanged() while help is showing, not when the host changes it.
 */
#include "EditorBehaviourTestSupport.h"

using namespace editor_test;

namespace
{
    constexpr int inputIndex = HostParameterIndex::input, stereoAmount = HostParameterIndex::stereoAmount;
    const juce::String defaultTitle { "VELLUM CREST" };
    const juce::String defaultText { "Audio finalizing tool.\n \n \n \n \n \nVersion 1.0.2" };
}

TEST_F (EditorTest, PointingAtAKnobShowsItsNameValueAndHelpUntilSixtyTicksAfterLeaving)
{
    ASSERT_EQ (headerTitle(), defaultTitle);
    hover (widget (inputIndex));
    EXPECT_TRUE (editor->isShowingHelp());
    // The untouched parameter stands at its default of 80 / 98, which reads as 0 dB.
    EXPECT_EQ (headerTitle(), "INPUT: 0.00 dB");
    EXPECT_EQ (headerText(), "Input gain level. A green indicator equals a good input signal.");

    leave (widget (inputIndex));
    // The flag drops at once although the text stays: the 59th tick still leaves it, the 60th
    // restores the default.
    EXPECT_FALSE (editor->isShowingHelp());
    tick (59);
    EXPECT_EQ (headerTitle(), "INPUT: 0.00 dB");
    tick();
    EXPECT_EQ (headerTitle(), defaultTitle);
    EXPECT_EQ (headerText(), defaultText);
}

TEST_F (EditorTest, PointingAtBypassSwitchesShowsTheirStateAndHelp)
{
    hover (editor->getPreCompPlate().onOffSwitch);
    EXPECT_EQ (headerTitle(), "BYPASS: OFF");
    EXPECT_EQ (headerText(), "Bypasses the pre compressor.");

    hover (editor->getBypassAllSwitch());
    EXPECT_EQ (headerText(), "Bypasses everything.");
}

TEST_F (EditorTest, PointingAtAnAmountShowsItInPercent)
{
    parameter (stereoAmount).setValueNotifyingHost (0.25f);
    tick();
    hover (widget (stereoAmount));
    EXPECT_EQ (headerTitle(), "STEREO: 25%");
}

TEST_F (EditorTest, TheEditorsOwnSwitchesShowTheirFixedHelp)
{
    hover (editor->getBandMuteSwitch (1));
    EXPECT_EQ (headerTitle(), "BAND 2 MUTE");
    EXPECT_EQ (headerText(), "Mutes/Unmutes the low mid band");
    hover (editor->getAddSoloSwitch());
    EXPECT_EQ (headerTitle(), "ADD SOLO");
    hover (editor->getWindowSizeSwitch());
    EXPECT_EQ (headerTitle(), "WINDOW SIZE");
    EXPECT_EQ (headerText(), "Flips the window size.");
    EXPECT_TRUE (editor->isShowingHelp());
}

TEST_F (EditorTest, AnyRowOrTheMarginOfAStagePresetListShowsTheListsHelp)
{
    auto& list = editor->getHPList();
    ASSERT_GT (list.getNumRows(), 1);
    // A row is a component of its own, so the pointer on a row is not on the list itself; rows and
    // margin both have to lead to the list's help.
    hover (*list.getRow (1));
    EXPECT_EQ (headerTitle(), "HP FILTER");
    EXPECT_EQ (headerText(), "Click to select one of the highpass filter frequencies.");

    leave (*list.getRow (1));
    hover (editor->getLimiterList());
    EXPECT_EQ (headerTitle(), "LIMITER");
    EXPECT_EQ (headerText(), "Click to select the limiter release time.");
}

TEST_F (EditorTest, PresetButtonsShowTheirHelp)
{
    hover (editor->getGlobalPresetBrowser().getButton());
    EXPECT_EQ (headerTitle(), "Global Presets");
    EXPECT_EQ (headerText(), "Click to open up the global presets menu.");

    hover (editor->getStagePopup (stage::equaliser).getButton());
    EXPECT_EQ (headerTitle(), "EQ Type");
    EXPECT_EQ (headerText(), "Click to choose EQ algorithm.");
}

TEST_F (EditorTest, ANewHoverWithinSixtyTicksCancelsTheRestore)
{
    hover (widget (inputIndex));
    leave (widget (inputIndex));
    tick (30);
    hover (widget (stereoAmount));
    // The first leave's countdown had 30 ticks left, so it would have restored the default text
    // within these 60.
    tick (60);
    EXPECT_EQ (headerTitle(), "STEREO: 0%");
    EXPECT_EQ (headerText(), "Stereo algoritm amount. This parameter is not neccessary reflecting the stereo spread.");
}

TEST_F (EditorTest, TurningAKnobWhileItsHelpShowsRewritesTheTitleOnly)
{
    hover (widget (inputIndex));
    const auto text = headerText();
    editor->valueChanged (&widget (inputIndex), inputIndex, 0.0f);
    EXPECT_EQ (headerTitle(), "INPUT: -80.00 dB");
    EXPECT_EQ (headerText(), text);

    leave (widget (inputIndex));
    tick (60);
    // The help has ended, so this value, unlike the 0.0 above, must not reach the title.
    editor->valueChanged (&widget (inputIndex), inputIndex, 1.0f);
    EXPECT_EQ (headerTitle(), defaultTitle) << "without help the header is not touched";
}

TEST_F (EditorTest, AHostChangeUnderThePointerLeavesTheTitle)
{
    hover (widget (inputIndex));
    // 0.0 would read as -80.00 dB if the title followed the host.
    parameter (inputIndex).setValueNotifyingHost (0.0f);
    tick();
    EXPECT_EQ (headerTitle(), "INPUT: 0.00 dB");
}
