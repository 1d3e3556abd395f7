/*
 * Builds real editors on a processor and checks them from outside: layout in both window sizes,
 * child order, widget settings, painted background, shared fonts and the refresh after a state
 * restore. A test typically prepares the processor, calls openEditor() and then reads the editor's
 * children. The returned pointer owns the editor, which has to go before the processor it was
 * created from. A restore refreshes the editor directly on the message thread, but from another
 * thread through a posted message, which dispatchPendingMessages() delivers.
 */
#include "MasteringAudioProcessorEditor.h"

#include "BinaryData.h"
#include "ComponentTestSupport.h"
#include "SharedFonts.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <thread>

namespace juce
{
    // JUCE's own step of the message loop (what its dispatch loop calls); tests pump with it.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
    using Rect = juce::Rectangle<int>;

    // Runs posted messages until the queue is empty. True makes the call return false instead of
    // waiting when nothing is pending, which ends the loop; a message that keeps posting new ones
    // would keep it running.
    void dispatchPendingMessages()
    {
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }
    }

    // Hands the editor's ownership to the caller. createEditorIfNeeded() returns the editor that
    // is already open if there is one, so a second call for the same processor while the first
    // pointer lives would give it two owners. A wrong editor type fails the expectation and yields
    // a null pointer.
    std::unique_ptr<MasteringAudioProcessorEditor> openEditor (MasteringAudioProcessor& processor)
    {
        auto* editor = dynamic_cast<MasteringAudioProcessorEditor*> (processor.createEditorIfNeeded());
        EXPECT_NE (editor, nullptr);
        return std::unique_ptr<MasteringAudioProcessorEditor> (editor);
    }

    /** Counts the size changes of a component. */
    struct ResizeCounter : juce::ComponentListener
    {
        // The counter registers itself and has to be destroyed before the component it watches;
        // declared after the editor in a test, it is.
        explicit ResizeCounter (juce::Component& c) : component (c) { component.addComponentListener (this); }
        ~ResizeCounter() override { component.removeComponentListener (this); }
        void componentMovedOrResized (juce::Component&, bool, bool wasResized) override { resizes += wasResized ? 1 : 0; }

        juce::Component& component;
        int resizes = 0;
    };

    /** Every bounds a component is given, in order. */
    struct BoundsRecorder : juce::ComponentListener
    {
        explicit BoundsRecorder (juce::Component& c) : component (c) { component.addComponentListener (this); }
        ~BoundsRecorder() override { component.removeComponentListener (this); }
        void componentMovedOrResized (juce::Component& c, bool, bool) override { bounds.push_back (c.getBounds()); }

        juce::Component& component;
        std::vector<Rect> bounds;
    };

    class MasteringAudioProcessorEditorTest : public testing::Test
    {
    protected:
        MasteringAudioProcessor processor;
    };

    struct LayoutRow
    {
        const char* child;
        // A function rather than a pointer, so one table serves any editor: the row is applied to
        // the editor under test.
        std::function<juce::Component& (MasteringAudioProcessorEditor&)> of;
        Rect large;
        Rect small;
    };

    /** The window's layout, large window (860 x 529) and small window (860 x 369). */
    std::vector<LayoutRow> layoutTable()
    {
        using E = MasteringAudioProcessorEditor;
        // The small window is 160 pixels shorter, and the plates move up by 161: from y 178 to 17
        // and from 362 to 201. The window-size switch moves by 160 as it hangs on the bottom edge,
        // and the header and the global preset button keep their places.
        std::vector<LayoutRow> rows {
            { "header", [] (E& e) -> juce::Component& { return e.getHeader(); }, { 10, 10, 240, 150 }, { 10, 10, 240, 150 } },
            { "global preset button", [] (E& e) -> juce::Component& { return e.getGlobalPresetBrowser().getButton(); }, { 10, 140, 240, 20 }, { 10, 140, 240, 20 } },
            { "HP plate", [] (E& e) -> juce::Component& { return e.getHPPlate(); }, { 56, 178, 88, 156 }, { 56, 17, 88, 156 } },
            { "MASTER plate", [] (E& e) -> juce::Component& { return e.getMasterPlate(); }, { 144, 178, 176, 156 }, { 144, 17, 176, 156 } },
            { "BYPASS all switch", [] (E& e) -> juce::Component& { return e.getBypassAllSwitch(); }, { 148, 178, 20, 20 }, { 148, 17, 20, 20 } },
            { "input lamp", [] (E& e) -> juce::Component& { return e.getInputLamp(); }, { 193, 278, 8, 8 }, { 193, 117, 8, 8 } },
            { "limiter plate", [] (E& e) -> juce::Component& { return e.getLimiterPlate(); }, { 320, 178, 88, 156 }, { 320, 17, 88, 156 } },
            { "meter view", [] (E& e) -> juce::Component& { return e.getMeterView(); }, { 408, 178, 110, 156 }, { 408, 17, 110, 156 } },
            { "distortion plate", [] (E& e) -> juce::Component& { return e.getDistortionPlate(); }, { 538, 178, 88, 156 }, { 538, 17, 88, 156 } },
            { "add compressor plate", [] (E& e) -> juce::Component& { return e.getAddCompPlate(); }, { 626, 178, 88, 156 }, { 626, 17, 88, 156 } },
            { "GAIN plate", [] (E& e) -> juce::Component& { return e.getGainPlate(); }, { 714, 178, 88, 156 }, { 714, 17, 88, 156 } },
            { "ADD SOLO switch", [] (E& e) -> juce::Component& { return e.getAddSoloSwitch(); }, { 779, 180, 15, 15 }, { 779, 19, 15, 15 } },
            { "pre compressor plate", [] (E& e) -> juce::Component& { return e.getPreCompPlate(); }, { 42, 362, 97, 156 }, { 42, 201, 97, 156 } },
            { "multiband plate", [] (E& e) -> juce::Component& { return e.getMultibandPlate(); }, { 139, 362, 388, 156 }, { 139, 201, 388, 156 } },
            { "stereo plate", [] (E& e) -> juce::Component& { return e.getStereoPlate(); }, { 527, 362, 97, 156 }, { 527, 201, 97, 156 } },
            { "equaliser plate", [] (E& e) -> juce::Component& { return e.getEqPlate(); }, { 624, 362, 194, 156 }, { 624, 201, 194, 156 } },
            { "window-size switch", [] (E& e) -> juce::Component& { return e.getWindowSizeSwitch(); }, { 828, 497, 22, 22 }, { 828, 337, 22, 22 } },
            { "global preset browser", [] (E& e) -> juce::Component& { return e.getGlobalPresetBrowser(); }, { 0, 0, 860, 529 }, { 0, 0, 860, 369 } },
        };
        // The switches are 89 pixels apart: x is 159, 248, 337 and 426.
        for (int band = 0; band < 4; ++band)
            rows.push_back ({ "band mute switch", [band] (E& e) -> juce::Component& { return e.getBandMuteSwitch (band); },
                              { 159 + 89 * band, 439, 15, 15 }, { 159 + 89 * band, 278, 15, 15 } });
        for (int stage = 0; stage < 8; ++stage)
            rows.push_back ({ "stage popup", [stage] (E& e) -> juce::Component& { return e.getStagePopup (stage); },
                              { 0, 0, 860, 529 }, { 0, 0, 860, 369 } });
        return rows;
    }

    // Checks the window, each row of the table and the two visibilities that depend on the size:
    // the header and the global preset button show in the large window alone, although they keep
    // their bounds in the small one.
    void expectLayout (MasteringAudioProcessorEditor& editor, bool small, const std::string& when)
    {
        EXPECT_EQ (editor.getBounds(), Rect (0, 0, 860, small ? 369 : 529)) << when;
        for (const auto& row : layoutTable())
            EXPECT_EQ (row.of (editor).getBounds(), small ? row.small : row.large) << row.child << ", " << when;
        EXPECT_EQ (editor.getHeader().isVisible(), ! small) << when;
        EXPECT_EQ (editor.getGlobalPresetBrowser().getButton().isVisible(), ! small) << when;
    }

    /** The processor's state with the small-window switch as given, everything else as it is. */
    juce::MemoryBlock stateWithSmallWindow (MasteringAudioProcessor& processor, bool small)
    {
        // The switch is flipped for the time of the save and put back, so an open editor, which is
        // not told, still matches the processor afterwards.
        const bool was = processor.isSmallWindow();
        processor.setSmallWindow (small);
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        processor.setSmallWindow (was);
        return state;
    }
}

TEST_F (MasteringAudioProcessorEditorTest, TheProcessorOpensThisEditor)
{
    auto editor = openEditor (processor);
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (processor.getActiveEditor(), editor.get());
}

TEST_F (MasteringAudioProcessorEditorTest, LaysOutEveryChildInBothSizesAndAfterFlippingBackAndForth)
{
    auto editor = openEditor (processor);
    expectLayout (*editor, false, "large after construction");

    // Two round trips catch a layout that builds on the positions of the size before instead of
    // starting afresh.
    for (const bool small : { true, false, true, false })
    {
        processor.setSmallWindow (small);
        editor->updateWindowSize();
        expectLayout (*editor, small, small ? "small after a flip" : "large after a flip");
    }
}

TEST_F (MasteringAudioProcessorEditorTest, AnEditorBuiltWhileTheWindowIsSmallIsSmall)
{
    // Set before the editor exists, so its constructor has to read it.
    processor.setSmallWindow (true);
    auto editor = openEditor (processor);
    expectLayout (*editor, true, "small after construction");
    EXPECT_EQ (editor->getWindowSizeSwitch().getValue(), 1.0f) << "shows zoom_in";
}

TEST_F (MasteringAudioProcessorEditorTest, UpdateWindowSizeChangesNothingWhenTheHeightAlreadyFits)
{
    for (const bool small : { false, true })
    {
        processor.setSmallWindow (small);
        auto editor = openEditor (processor);
        ResizeCounter resizes (*editor);
        ResizeCounter childMoves (editor->getHPPlate());
        // A visibility the size change would set: left alone when the height fits.
        editor->getHeader().setVisible (small);

        editor->updateWindowSize();

        EXPECT_EQ (resizes.resizes, 0);
        EXPECT_EQ (childMoves.resizes, 0) << "no layout ran";
        // The opposite of what a real size change sets: the header was hidden in the large window
        // and shown in the small one.
        EXPECT_EQ (editor->getHeader().isVisible(), small);
        EXPECT_EQ (editor->getHeight(), small ? 369 : 529);
    }
}

TEST_F (MasteringAudioProcessorEditorTest, AHostImposedHeightIsLaidOutAndThenSetBackToTheFixedSize)
{
    for (const bool small : { false, true })
    {
        processor.setSmallWindow (small);
        auto editor = openEditor (processor);
        // This switch is placed from the bottom edge, 32 pixels above it, so its y tells which
        // height a layout used: 450 gives 418, 529 gives 497 and 369 gives 337.
        BoundsRecorder windowSwitch (editor->getWindowSizeSwitch());

        editor->setSize (860, 450);

        // Exactly two placements: one for the host's height and one for the fixed size. A third
        // would mean that setting the size back triggers yet another layout.
        ASSERT_EQ (windowSwitch.bounds.size(), 2u);
        EXPECT_EQ (windowSwitch.bounds[0], Rect (828, 418, 22, 22)) << "laid out for the host's height first";
        EXPECT_EQ (windowSwitch.bounds[1], small ? Rect (828, 337, 22, 22) : Rect (828, 497, 22, 22));
        expectLayout (*editor, small, "after the host's height");
    }
}

TEST_F (MasteringAudioProcessorEditorTest, ChildrenStackInTheOrderTheyAreAdded)
{
    auto editor = openEditor (processor);
    auto& e = *editor;
    // Later children are drawn in front of earlier ones, so the meter is at the back and the
    // readout box in front of all others. Stage popups and the browser are absent because they are
    // closed.
    const std::vector<juce::Component*> expected {
        &e.getMeterView(), &e.getHeader(), &e.getGlobalPresetBrowser().getButton(),
        &e.getMasterPlate(), &e.getGainPlate(), &e.getBypassAllSwitch(),
        &e.getPreCompPlate(), &e.getMultibandPlate(), &e.getStereoPlate(), &e.getEqPlate(),
        &e.getDistortionPlate(), &e.getAddCompPlate(), &e.getHPPlate(), &e.getLimiterPlate(),
        &e.getBandMuteSwitch (0), &e.getBandMuteSwitch (1), &e.getBandMuteSwitch (2), &e.getBandMuteSwitch (3),
        &e.getWindowSizeSwitch(), &e.getAddSoloSwitch(), &e.getInputLamp(), &e.getChangeView(),
    };
    const auto& children = e.getChildren();
    EXPECT_EQ (std::vector<juce::Component*> (children.begin(), children.end()), expected);
}

TEST_F (MasteringAudioProcessorEditorTest, WidgetEntryIAnswersIdIAndSitsInItsPlate)
{
    auto editor = openEditor (processor);
    auto& e = *editor;
    ASSERT_EQ (e.getNumWidgets(), 22);

    // Ids 4 to 11, the stage bypasses, are left out: for them the lookup finds nothing and the
    // widget is expected to have no parent. The switches a user clicks for those stages are the
    // plates' onOffSwitch.
    const std::map<int, juce::Component*> parents {
        { 0, &e.getMasterPlate() }, { 1, &e.getMasterPlate() }, { 2, &e.getGainPlate() }, { 3, &e },
        { 12, &e.getPreCompPlate() }, { 13, &e.getMultibandPlate() }, { 14, &e.getMultibandPlate() },
        { 15, &e.getMultibandPlate() }, { 16, &e.getMultibandPlate() }, { 17, &e.getStereoPlate() },
        { 18, &e.getEqPlate() }, { 19, &e.getEqPlate() }, { 20, &e.getDistortionPlate() }, { 21, &e.getAddCompPlate() },
    };
    for (int i = 0; i < 22; ++i)
    {
        EXPECT_EQ (e.getWidget (i).getID(), i);
        const auto parent = parents.find (i);
        EXPECT_EQ (e.getWidget (i).getParentComponent(), parent == parents.end() ? nullptr : parent->second) << "widget " << i;
    }
    // Both sides are compared as EComponent pointers, because a base part can lie at another
    // address than the whole object.
    EXPECT_EQ (&e.getWidget (3), static_cast<EComponent*> (&e.getBypassAllSwitch()));
    EXPECT_EQ (e.getBypassAllSwitch().getParentComponent(), &e);
}

TEST_F (MasteringAudioProcessorEditorTest, WidgetsStartAtTheirHostParameters)
{
    // Indices 3 and 7 bypass everything and the stereo stage; the others are knobs. Parameters
    // left out keep their defaults and are compared with them.
    const std::map<int, float> values { { 0, 0.3f }, { 2, 0.7f }, { 3, 1.0f }, { 7, 1.0f }, { 13, 0.25f }, { 18, 0.9f }, { 21, 0.1f } };
    // Written before the editor opens and without notifying anyone, so the constructor has to pick
    // the values up.
    for (const auto& [index, value] : values)
        processor.getParameters()[index]->setValue (value);

    auto editor = openEditor (processor);
    for (int i = 0; i < 22; ++i)
    {
        const auto value = values.find (i);
        EXPECT_FLOAT_EQ (editor->getWidget (i).getValue(),
                         value == values.end() ? processor.getParameters()[i]->getValue() : value->second) << "widget " << i;
    }
    // This switch lights in reverse: value 1 dims it to 0.3 and value 0 shows it at full alpha, as
    // the settings test checks.
    EXPECT_NEAR (editor->getBypassAllSwitch().getAlpha(), 0.3f, 0.01f) << "dimmed while everything is bypassed";
}

TEST_F (MasteringAudioProcessorEditorTest, KnobsSwitchesAndPlatesCarryTheirSettings)
{
    processor.setBandEnabled (1, false);
    processor.setAddSolo (true);
    auto editor = openEditor (processor);
    auto& e = *editor;

    auto knob = [&e] (int i) -> QMKnob& { return dynamic_cast<QMKnob&> (e.getWidget (i)); };
    for (int i : { 0, 1 })
    {
        EXPECT_EQ (knob (i).skew, 2.0f);
        EXPECT_EQ (knob (i).labelOffset, 8.0f);
    }
    EXPECT_EQ (knob (2).skew, 2.0f);
    EXPECT_EQ (knob (2).labelOffset, 0.0f);
    // Mode 1 belongs to the two equaliser knobs, 18 and 19; the other amounts use 0.
    for (int i = 12; i < 22; ++i)
        EXPECT_EQ (knob (i).mode, i == 18 || i == 19 ? 1 : 0) << "knob " << i;

    for (int band = 0; band < 4; ++band)
    {
        auto& bandMute = e.getBandMuteSwitch (band);
        // Negative ids cannot be mistaken for host parameter indices. The bands take -1000 to
        // -997, clear of -1001 and -1002 below.
        EXPECT_EQ (bandMute.getID(), -1000 + band);
        // The value says that the band is enabled, so the muted band has 0 and yet the brighter
        // picture.
        EXPECT_EQ (bandMute.getValue(), band == 1 ? 0.0f : 1.0f);
        EXPECT_NEAR (bandMute.getAlpha(), band == 1 ? 1.0f : 0.3f, 0.01f) << "a muted band lights up";
    }
    EXPECT_EQ (e.getAddSoloSwitch().getID(), -1001);
    EXPECT_EQ (e.getAddSoloSwitch().getValue(), 1.0f);
    EXPECT_FLOAT_EQ (e.getAddSoloSwitch().getAlpha(), 1.0f);
    EXPECT_EQ (e.getWindowSizeSwitch().getID(), -1002);
    EXPECT_FALSE (e.getWindowSizeSwitch().dimWhenOff);
    EXPECT_FLOAT_EQ (e.getBypassAllSwitch().getAlpha(), 1.0f) << "lit while the plug-in runs";

    // A nullptr as titleComponent means that the plate has none, and a switchId of -1 that its
    // bypass switch is hidden.
    struct PlateRow { QMPlate& plate; const char* title; juce::Component* titleComponent; int switchId; bool separator; bool bottom; };
    // Switch ids are 4 plus the stage number, so the popup of stage 2 goes with switch 6. The HP
    // and limiter plates, stages 0 and 5, carry their lists instead of a popup button.
    const std::vector<PlateRow> plates {
        { e.getMasterPlate(), "MASTER", nullptr, -1, true, false },
        { e.getGainPlate(), "", nullptr, -1, true, false },
        { e.getPreCompPlate(), "", &e.getStagePopup (1).getButton(), 5, false, false },
        { e.getMultibandPlate(), "MULTIBAND COMPRESSOR", &e.getStagePopup (2).getButton(), 6, true, false },
        { e.getStereoPlate(), "", &e.getStagePopup (3).getButton(), 7, true, false },
        { e.getEqPlate(), "EQ", &e.getStagePopup (4).getButton(), 8, true, false },
        { e.getDistortionPlate(), "", &e.getStagePopup (6).getButton(), 10, false, false },
        { e.getAddCompPlate(), "ADD", &e.getStagePopup (7).getButton(), 11, true, false },
        { e.getHPPlate(), "HP", &e.getHPList(), 4, false, true },
        { e.getLimiterPlate(), "LIMITER", &e.getLimiterList(), 9, true, true },
    };
    for (const auto& row : plates)
    {
        EXPECT_EQ (row.plate.title, juce::String (row.title));
        EXPECT_EQ (row.plate.titleComponent, row.titleComponent) << row.title;
        EXPECT_EQ (row.plate.leftSeparator, row.separator) << row.title;
        EXPECT_EQ (row.plate.titleAtBottom, row.bottom) << row.title;
        EXPECT_EQ (row.plate.onOffSwitch.isVisible(), row.switchId >= 0) << row.title;
        if (row.switchId >= 0)
        {
            EXPECT_EQ (row.plate.onOffSwitch.getID(), row.switchId) << row.title;
            EXPECT_EQ (row.plate.delegate, static_cast<QMPlateDelegate*> (&e)) << row.title;
        }
    }
}

TEST_F (MasteringAudioProcessorEditorTest, StageChoosersShowTheProcessorsStagePresets)
{
    // Loaded before the editor opens, so its constructor has to read them. The three stages cover
    // both kinds of chooser: lists for 0 and 5, a popup for 2.
    processor.loadStagePreset (0, 2);
    processor.loadStagePreset (2, 4);
    processor.loadStagePreset (5, 1);
    auto editor = openEditor (processor);
    auto& e = *editor;

    EXPECT_EQ (e.getHPList().getListId(), 0);
    EXPECT_EQ (e.getHPList().getSelected(), 2);
    EXPECT_EQ (e.getHPList().getCount(), 3);
    EXPECT_EQ (e.getLimiterList().getListId(), 5);
    EXPECT_EQ (e.getLimiterList().getSelected(), 1);
    EXPECT_EQ (e.getStagePopup (2).getSelected(), 4);
    EXPECT_EQ (e.getStagePopup (2).getButton().getText(), juce::String ("Extreme"));
    for (int stage = 0; stage < 8; ++stage)
    {
        EXPECT_EQ (e.getStagePopup (stage).getPopupId(), stage);
        EXPECT_EQ (e.getStagePopup (stage).getButton().getID(), stage);
        EXPECT_EQ (e.getStagePopup (stage).getParentComponent(), nullptr) << "closed";
    }
    // The id -1 keeps the browser's button apart from the stage buttons 0 to 7.
    EXPECT_EQ (e.getGlobalPresetBrowser().getButton().getID(), -1);
    EXPECT_EQ (e.getGlobalPresetBrowser().getButton().getText(), juce::String ("Default"));
}

// --- Background -------------------------------------------------------------------------------

namespace
{
    // Both colours are translucent, so a painted line mixes with the picture under it and its
    // pixel can only be predicted together with that picture.
    const juce::Colour addPathColour = juce::Colour::fromFloatRGBA (0.5f, 1.0f, 0.5f, 0.18f);
    const juce::Colour mainPathColour = juce::Colour::fromFloatRGBA (1.0f, 0.5f, 0.7f, 0.2f);

    /** The editor's own painting, without its children. */
    juce::Image paintedBackground (MasteringAudioProcessorEditor& editor)
    {
        juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
        juce::Graphics g (image);
        editor.paint (g);
        return image;
    }

    /** The background picture alone, as the editor decodes it. */
    juce::Image backgroundPicture (int width, int height)
    {
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics g (image);
        // Drawn on a clear image of the window's size, so both pictures can be compared pixel by
        // pixel and what lies below a small window is cut off.
        g.drawImageAt (juce::ImageCache::getFromMemory (BinaryData::background_png, BinaryData::background_pngSize), 0, 0);
        return image;
    }

    // Allows each channel to be off by 1, since blending the same colour by two different routes
    // can round differently.
    bool near (juce::Colour a, juce::Colour b)
    {
        const auto close = [] (juce::uint8 x, juce::uint8 y) { return std::abs ((int) x - (int) y) <= 1; };
        return close (a.getRed(), b.getRed()) && close (a.getGreen(), b.getGreen())
            && close (a.getBlue(), b.getBlue()) && close (a.getAlpha(), b.getAlpha());
    }

    // With drawn set to false the pixel has to be the bare picture, which pins the edges of a
    // line.
    struct Probe { int x, y; juce::Colour colour; bool drawn; };
}

TEST_F (MasteringAudioProcessorEditorTest, BackgroundLinesFallOnTheirPixelsInBothSizes)
{
    // The add path's shape reaches one pixel beyond its plates: they start at (538, 178), so (537,
    // 177) is drawn; they end before x 802 and y 334, so (802, 333) is drawn and (803, 177) is
    // not. The line at y 169 is one pixel high, as 168 and 170 stay clear. In the small window
    // these places lie 161 pixels higher: 177 becomes 16 and 169 becomes 8.
    const std::vector<std::pair<bool, std::vector<Probe>>> cases {
        { false, {
            { 537, 177, addPathColour, true }, { 802, 333, addPathColour, true }, { 803, 177, addPathColour, false },
            { 300, 169, addPathColour, true }, { 300, 168, addPathColour, false }, { 300, 170, addPathColour, false },
            { 41, 361, mainPathColour, true }, { 818, 517, mainPathColour, true }, { 819, 361, mainPathColour, false },
            { 150, 348, mainPathColour, true }, { 500, 352, mainPathColour, true },
        } },
        { true, {
            { 537, 16, addPathColour, true }, { 537, 15, addPathColour, false }, { 802, 172, addPathColour, true },
            { 300, 8, addPathColour, true }, { 300, 7, addPathColour, false }, { 300, 9, addPathColour, false },
            { 41, 200, mainPathColour, true }, { 500, 191, mainPathColour, true },
        } },
    };

    for (const auto& [small, probes] : cases)
    {
        processor.setSmallWindow (small);
        auto editor = openEditor (processor);
        const auto painted = paintedBackground (*editor);
        const auto picture = backgroundPicture (editor->getWidth(), editor->getHeight());

        for (const auto& probe : probes)
        {
            const auto under = picture.getPixelAt (probe.x, probe.y);
            const auto expected = probe.drawn ? under.overlaidWith (probe.colour) : under;
            EXPECT_TRUE (near (painted.getPixelAt (probe.x, probe.y), expected))
                << (small ? "small" : "large") << " window, pixel " << probe.x << "," << probe.y << ": "
                << painted.getPixelAt (probe.x, probe.y).toString() << " instead of " << expected.toString();
        }
    }
}

TEST_F (MasteringAudioProcessorEditorTest, BackgroundIsDrawnUnscaledAtTheTopLeftInBothSizes)
{
    for (const bool small : { false, true })
    {
        processor.setSmallWindow (small);
        auto editor = openEditor (processor);
        const auto painted = paintedBackground (*editor);
        // Where no line is drawn the painting has to equal the picture exactly, so a scaled or
        // shifted background can show up at these points.
        const auto picture = backgroundPicture (editor->getWidth(), editor->getHeight());
        // Corners and a pixel of the middle that no line crosses.
        for (const auto& at : { juce::Point<int> (0, 0), juce::Point<int> (859, 0), juce::Point<int> (5, small ? 368 : 528),
                                juce::Point<int> (850, small ? 368 : 528), juce::Point<int> (400, 100) })
            EXPECT_EQ (painted.getPixelAt (at.x, at.y), picture.getPixelAt (at.x, at.y)) << at.toString();
        EXPECT_EQ (painted.getPixelAt (0, 0).getAlpha(), 255) << "the picture covers the window";
    }
}

// --- Fonts ------------------------------------------------------------------------------------

TEST (MasteringAudioProcessorEditorFonts, TwoEditorsOfTwoInstancesShareOneSetAndTheLastOneReleasesIt)
{
    // The set is shared by the whole process, so the checks below hold only if no editor of an
    // earlier test is still open.
    ASSERT_EQ (SharedFonts::get(), nullptr);
    MasteringAudioProcessor first, second;
    auto firstEditor = openEditor (first);
    auto* set = SharedFonts::get();
    ASSERT_NE (set, nullptr);
    auto secondEditor = openEditor (second);
    EXPECT_EQ (SharedFonts::get(), set) << "the second editor uses the first one's set";

    // Closes the editor that created the set: its lifetime depends on whether an editor still uses
    // it, not on which came first.
    firstEditor.reset();
    ASSERT_EQ (SharedFonts::get(), set) << "closing either editor leaves the set to the other";
    // The remaining editor still draws its text (under AddressSanitizer: with a live font).
    const auto picture = editor_test::snapshot (*secondEditor);
    EXPECT_GT (editor_test::coverage (picture), 0.0);

    secondEditor.reset();
    EXPECT_EQ (SharedFonts::get(), nullptr) << "the last editor deletes the set";

    auto third = openEditor (first);
    EXPECT_NE (SharedFonts::get(), nullptr) << "a new editor creates the set again";
    editor_test::snapshot (*third);
    third.reset();
    EXPECT_EQ (SharedFonts::get(), nullptr);
}

TEST (MasteringAudioProcessorEditorFonts, OpeningClosingAndOpeningAgainLeavesNoFontBehind)
{
    MasteringAudioProcessor processor;
    // Three rounds on one processor: a font set or an active editor left over from a round would
    // show in its last two checks.
    for (int round = 0; round < 3; ++round)
    {
        auto editor = openEditor (processor);
        ASSERT_NE (SharedFonts::get(), nullptr);
        EXPECT_EQ (processor.getActiveEditor(), editor.get());
        editor_test::snapshot (*editor);
        editor.reset();
        EXPECT_EQ (SharedFonts::get(), nullptr) << "round " << round;
        EXPECT_EQ (processor.getActiveEditor(), nullptr);
    }
}

// --- Refresh after a restore ------------------------------------------------------------------

TEST_F (MasteringAudioProcessorEditorTest, ARestoreOnTheMessageThreadRefreshesTheOpenEditorAtOnce)
{
    auto editor = openEditor (processor);
    // Saved with the small window, while the processor and the open editor both stay large, so the
    // shrinking below comes from the restore.
    const auto smallState = stateWithSmallWindow (processor, true);

    processor.setStateInformation (smallState.getData(), static_cast<int> (smallState.getSize()));

    EXPECT_EQ (editor->getHeight(), 369) << "the refresh resized the window";
    EXPECT_EQ (editor->getWindowSizeSwitch().getValue(), 1.0f) << "the switch shows the small window";
}

TEST_F (MasteringAudioProcessorEditorTest, ARestoreOnAHostThreadRefreshesTheOpenEditorOnTheMessageThread)
{
    auto editor = openEditor (processor);
    const auto smallState = stateWithSmallWindow (processor, true);

    std::thread host ([&] { processor.setStateInformation (smallState.getData(), static_cast<int> (smallState.getSize())); });
    // After the join the restore is complete and the refresh is merely queued, as no message has
    // been dispatched yet.
    host.join();
    EXPECT_EQ (editor->getHeight(), 529) << "nothing touched the editor from the host's thread";

    // The test's thread is the message thread, so the posted refresh runs here.
    dispatchPendingMessages();
    EXPECT_EQ (editor->getHeight(), 369);
}

TEST_F (MasteringAudioProcessorEditorTest, AnOpenPopupFollowsTheWindowWhenARestoreResizesIt)
{
    auto editor = openEditor (processor);
    // Opens the popup of stage 2, which makes it a child of the editor.
    editor->openRequested (2);
    ASSERT_EQ (editor->getStagePopup (2).getParentComponent(), editor.get());

    const auto smallState = stateWithSmallWindow (processor, true);
    processor.setStateInformation (smallState.getData(), static_cast<int> (smallState.getSize()));

    EXPECT_EQ (editor->getStagePopup (2).getParentComponent(), editor.get()) << "still open";
    // The popup has to be laid out again with the window, or it would keep its height of 529.
    EXPECT_EQ (editor->getStagePopup (2).getBounds(), Rect (0, 0, 860, 369)) << "still covers the window";
}

TEST_F (MasteringAudioProcessorEditorTest, ARefreshPostedForAnEditorThatClosedMeanwhileReachesNobody)
{
    auto editor = openEditor (processor);
    const auto smallState = stateWithSmallWindow (processor, true);
    std::thread host ([&] { processor.setStateInformation (smallState.getData(), static_cast<int> (smallState.getSize())); });
    host.join();
    // Deletes the editor between the posting and the delivery of its refresh, so the message must
    // find out that its target is gone.
    editor.reset();

    dispatchPendingMessages();

    EXPECT_EQ (processor.getActiveEditor(), nullptr);
    auto reopened = openEditor (processor);
    EXPECT_EQ (reopened->getHeight(), 369) << "the next editor reads the restored size";
}
