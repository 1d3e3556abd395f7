/*
 * Picks presets mostly as a user does, by opening a chooser from its button and clicking a row,
 * and compares the processor's state, the widgets and the host's events with what the preset
 * holds. A global preset replaces the first 460 bytes of the state, sends the host parameters
 * inside gestures and clears the modified mark. A stage preset changes one stage, sends the host
 * nothing and sets the mark. Tests that need the embedded global presets skip themselves in a
 * build without them.
 */
#include "EditorBehaviourTestSupport.h"

#include "BinaryData.h"
#include "GlobalPresetCatalogue.h"
#include "StagePresets.h"

#include <cstring>

using namespace editor_test;

namespace
{
    constexpr int lowAmount = 13;
    constexpr int presetStreamBytes = 460;
}

class EditorPresetTest : public EditorTest
{
protected:
    QMPopupFactoryList& browser() { return editor->getGlobalPresetBrowser(); }

    /** Opens the browser from its button (which takes presses left of x 100 only) and picks a preset. */
    void pickGlobalPreset (int category, int index)
    {
        mouse.click (browser().getButton(), { 50.0f, 10.0f });
        // An ASSERT in a helper returns from the helper alone, so the calling test still runs on
        // to its own checks.
        ASSERT_EQ (browser().getParentComponent(), editor.get()) << "the browser opens on top of the editor";
        // Skipped when the category is already shown, as its presets are then listed.
        if (browser().getShownCategory() != category)
            click (*browser().getCategoryList().getRow (category));
        click (*browser().getPresetList().getRow (index));
    }

    /** The first bytes of the processor's state: what a global preset stream sets. */
    std::vector<char> stateWithoutEditorValues()
    {
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        const auto* bytes = static_cast<const char*> (state.getData());
        // Copies the bytes before the block goes out of scope. The state has to be at least 460
        // bytes long.
        return { bytes, bytes + presetStreamBytes };
    }

    static std::vector<char> resourceOf (int category, int index)
    {
        int size = 0;
        // Gives null for a name the build does not embed, which comes back as an empty vector.
        const char* data = BinaryData::getNamedResource (GlobalPresets::resourceName (category, index).c_str(), size);
        return data == nullptr ? std::vector<char>() : std::vector<char> (data, data + size);
    }

    /** The plug-in's build embeds the global presets; the sanitizer build, whose code writes them, does not. */
    static bool globalPresetsEmbedded() { return ! resourceOf (0, 0).empty(); }

    void closeOverlay (juce::Component& overlay)
    {
        // The overlay covers the whole editor and its lists begin further in, so a click near the
        // corner misses them and closes it.
        mouse.click (overlay, { 1.0f, 1.0f });
    }
};

TEST_F (EditorPresetTest, AGlobalPresetSetsTheWholeStateAndClearsTheMarkUntilTheNextEdit)
{
    if (! globalPresetsEmbedded())
        GTEST_SKIP() << "this build embeds no global presets";
    dragKnob (lowAmount, -10);
    ASSERT_TRUE (processor.isPresetModified());

    // "Juicy Bass": category 4 (BASS), index 3.
    pickGlobalPreset (4, 3);
    EXPECT_EQ (processor.getGlobalPresetCategory(), 4);
    EXPECT_EQ (processor.getGlobalPresetIndex(), 3);
    EXPECT_FALSE (processor.isPresetModified());
    EXPECT_EQ (browser().getButton().getText(), "Juicy Bass");
    const auto preset = resourceOf (4, 3);
    // The whole stream is compared, so its length has to match the slice of the state first.
    ASSERT_EQ (preset.size(), static_cast<size_t> (presetStreamBytes));
    EXPECT_EQ (stateWithoutEditorValues(), preset);
    EXPECT_TRUE (browser().getParentComponent() == editor.get()) << "picking leaves the browser open";

    // The widgets show the preset at once.
    for (int i = 0; i < MasteringAudioProcessor::numHostParameters; ++i)
        EXPECT_FLOAT_EQ (widget (i).getValue(), parameter (i).getValue()) << "widget " << i;
    // Popups exist for all eight stages; the HP filter and the limiter also have a list in their
    // plate, checked below.
    for (int s = 0; s < MasteringAudioProcessor::numStages; ++s)
        EXPECT_EQ (editor->getStagePopup (s).getSelected(), processor.getStagePresetIndex (s)) << "stage " << s;
    EXPECT_EQ (editor->getHPList().getSelected(), processor.getStagePresetIndex (stage::hpFilter));
    EXPECT_EQ (editor->getLimiterList().getSelected(), processor.getStagePresetIndex (stage::limiter));

    closeOverlay (browser());
    dragKnob (lowAmount, -10);
    EXPECT_TRUE (processor.isPresetModified());
    EXPECT_EQ (browser().getButton().getText(), "* Juicy Bass");

    pickGlobalPreset (0, 1);
    EXPECT_FALSE (processor.isPresetModified());
    EXPECT_EQ (browser().getButton().getText(), "Gentle Master");
    EXPECT_EQ (stateWithoutEditorValues(), resourceOf (0, 1));
}

// A pick is the user's edit of all 22 host parameters: the host hears each inside its gesture.
TEST_F (EditorPresetTest, AGlobalPresetReachesTheHostInsideAGesturePerParameter)
{
    if (! globalPresetsEmbedded())
        GTEST_SKIP() << "this build embeds no global presets";
    pickGlobalPreset (0, 3);

    // All 22 gestures are open before the first value goes out and close after the last: 66
    // events, with a change for each index whether or not its value differs.
    std::vector<std::string> expected;
    for (int i = 0; i < MasteringAudioProcessor::numHostParameters; ++i)
        expected.push_back ("begin " + std::to_string (i));
    for (int i = 0; i < MasteringAudioProcessor::numHostParameters; ++i)
        expected.push_back ("change " + std::to_string (i));
    for (int i = 0; i < MasteringAudioProcessor::numHostParameters; ++i)
        expected.push_back ("end " + std::to_string (i));
    EXPECT_EQ (host.kinds(), expected);
}

TEST_F (EditorPresetTest, AGlobalPresetKeepsTheWindowSize)
{
    if (! globalPresetsEmbedded())
        GTEST_SKIP() << "this build embeds no global presets";
    pickGlobalPreset (2, 4);
    EXPECT_EQ (editor->getHeight(), MasteringAudioProcessorEditor::largeWindowHeight);

    // The small window hides the browser's button; a preset applied there all the same keeps it small.
    click (editor->getWindowSizeSwitch());
    editor->presetSelected (2, 5);
    EXPECT_TRUE (processor.isSmallWindow());
    EXPECT_EQ (editor->getHeight(), MasteringAudioProcessorEditor::smallWindowHeight);
    EXPECT_EQ (processor.getGlobalPresetIndex(), 5);
}

TEST_F (EditorPresetTest, APresetWithoutItsStreamAppliesNothing)
{
    // An edit first makes the state differ from the default, so an unchanged state shows that
    // nothing was applied, not even the default preset.
    dragKnob (lowAmount, -10);
    const auto before = stateWithoutEditorValues();

    // No stream exists under category 4, index 9.
    editor->presetSelected (4, 9);
    EXPECT_EQ (stateWithoutEditorValues(), before) << "an empty stream would have set every parameter to 0";
    EXPECT_EQ (processor.getGlobalPresetCategory(), 0);
    EXPECT_EQ (processor.getGlobalPresetIndex(), 0);
    EXPECT_TRUE (processor.isPresetModified());
    EXPECT_EQ (browser().getButton().getText(), "* Default");
}

TEST_F (EditorPresetTest, AStagePresetFromAPopupLoadsTheStageAndMarksThePresetModified)
{
    auto& popup = editor->getStagePopup (stage::multiband);
    std::array<float, 4> bandKnobs {};
    for (int k = 0; k < 4; ++k)
        bandKnobs[static_cast<size_t> (k)] = widget (lowAmount + k).getValue();

    mouse.click (popup.getButton(), { 30.0f, 8.0f });
    ASSERT_EQ (popup.getParentComponent(), editor.get());
    // The last child is drawn in front of its siblings.
    ASSERT_EQ (editor->getChildComponent (editor->getNumChildComponents() - 1), &popup) << "on top of everything";

    click (*popup.getList().getRow (3));
    EXPECT_EQ (processor.getStagePresetIndex (stage::multiband), 3);
    EXPECT_TRUE (processor.isPresetModified());
    EXPECT_TRUE (browser().getButton().getText().startsWith ("* "));
    EXPECT_EQ (popup.getButton().getText(), juce::String (StagePresets::stagePresetDisplayNames[stage::multiband][3].data()));
    for (int k = 0; k < 4; ++k)
        EXPECT_FLOAT_EQ (widget (lowAmount + k).getValue(), bandKnobs[static_cast<size_t> (k)]) << "band knob " << k;
    EXPECT_TRUE (host.events.empty()) << "a stage preset sets no host parameter";

    closeOverlay (popup);
    EXPECT_EQ (popup.getParentComponent(), nullptr);
}

TEST_F (EditorPresetTest, StagePresetsFromTheHpAndLimiterLists)
{
    click (*editor->getHPList().getRow (2));
    EXPECT_EQ (processor.getStagePresetIndex (stage::hpFilter), 2);
    EXPECT_TRUE (processor.isPresetModified());

    // Clears the mark set by the HP list, so the next check depends on the limiter list alone.
    processor.setPresetModified (false);
    click (*editor->getLimiterList().getRow (1));
    EXPECT_EQ (processor.getStagePresetIndex (stage::limiter), 1);
    EXPECT_TRUE (processor.isPresetModified());
    EXPECT_EQ (editor->getLimiterList().getSelected(), 1);
}

// JUCE's Standalone puts the editor 30 pixels down in its window, under its bar: the browser still
// opens where the layout puts it, its columns standing on the global preset button, and the stage
// popups, whose buttons sit in plates, keep their places too.
TEST_F (EditorPresetTest, ChoosersOpenAtTheLayoutsPlaceWithTheEditorAwayFromItsParentsOrigin)
{
    juce::Component standaloneWindow;
    // 559 is the large window's 529 plus the 30 pixels above the editor.
    standaloneWindow.setBounds (0, 0, 860, 559);
    standaloneWindow.addAndMakeVisible (*editor);
    editor->setTopLeftPosition (0, 30);

    mouse.click (browser().getButton(), { 50.0f, 10.0f });
    ASSERT_EQ (browser().getParentComponent(), editor.get());
    // The global preset button ends at y 160, as this column does. Counting the editor's offset in
    // its parent would put the lists 30 pixels off.
    EXPECT_EQ (browser().getCategoryList().getBounds(), juce::Rectangle<int> (10, 60, 90, 100));
    EXPECT_EQ (browser().getPresetList().getBounds(), juce::Rectangle<int> (101, 60, 150, 280));
    closeOverlay (browser());

    auto& popup = editor->getStagePopup (stage::equaliser);
    mouse.click (popup.getButton(), { 10.0f, 5.0f });
    ASSERT_EQ (popup.getParentComponent(), editor.get());
    // The button's bounds are relative to its plate, so they are converted to the editor's
    // coordinates before the list's place is worked out.
    const auto button = editor->getLocalArea (&popup.getButton(), popup.getButton().getLocalBounds());
    // Three rows of 20 pixels and a gap of 4 stand above the button: for a button at y 400 the
    // list runs from 336 to 396.
    EXPECT_EQ (popup.getList().getBounds(), juce::Rectangle<int> (button.getX() + 20, button.getY() - 3 * 20 - 4, 70, 60));
    closeOverlay (popup);

    // The fixture holds the editor and outlives this window, so the editor is taken out before the
    // window is destroyed.
    standaloneWindow.removeChildComponent (editor.get());
}
