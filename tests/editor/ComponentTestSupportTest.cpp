/*
 * Checks the helpers that other editor tests build on: which events SyntheticMouse hands to a
 * component, in what order and with what details, and how snapshot scales and blends a picture.
 * The mouse tests send their events to an EventLog, which turns them into lines of text, so a
 * wrong order, position or click count shows up as a differing string. The components stand alone
 * or under a plain root, with no window.
 */
#include "ComponentTestSupport.h"

#include <gtest/gtest.h>

using editor_test::SyntheticMouse;
using Events = std::vector<std::string>;

namespace
{
    /** Writes down each event as the handler sees it: name, position, clicks, press position. */
    struct EventLog : juce::Component
    {
        void mouseEnter (const juce::MouseEvent& e) override { log ("enter", e); }
        void mouseExit (const juce::MouseEvent& e) override { log ("exit", e); }
        void mouseMove (const juce::MouseEvent& e) override { log ("move", e); }
        void mouseDown (const juce::MouseEvent& e) override { log ("down", e); }
        void mouseDrag (const juce::MouseEvent& e) override { log ("drag", e); }
        void mouseUp (const juce::MouseEvent& e) override { log ("up", e); }
        void mouseDoubleClick (const juce::MouseEvent& e) override { log ("double", e); }
        void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override
        {
            log ("wheel " + juce::String (wheel.deltaY), e);
        }

        // Appends the optional parts in a fixed order (left, shift, dragged), which the expected
        // strings must follow.
        void log (const juce::String& name, const juce::MouseEvent& e)
        {
            // The synthetic mouse passes the receiving component as both the event's component and
            // its originator, so both must be this one.
            EXPECT_EQ (e.eventComponent, this);
            EXPECT_EQ (e.originalComponent, this);
            auto text = name + " " + e.position.toString() + " clicks " + juce::String (e.getNumberOfClicks());
            // The press position is written only while the button is down; without a button the
            // event reports its own position there, which would add nothing.
            if (e.mods.isLeftButtonDown())
                text << " left from " << e.getMouseDownPosition().toString();
            if (e.mods.isShiftDown())
                text << " shift";
            if (e.mouseWasDraggedSinceMouseDown())
                text << " dragged";
            events.push_back (text.toStdString());
        }

        Events events;
    };
}

TEST (SyntheticMouse, PressDragAndReleaseCarryThePressPosition)
{
    EventLog target;
    target.setSize (50, 50);
    SyntheticMouse mouse;
    mouse.enter (target, { 1.0f, 2.0f });
    mouse.down (target, { 10.0f, 20.0f });
    // Moving from (10, 20) to (10, 14) marks the gesture as dragged, and the mark stays until the
    // next press, so the release carries it too. Shift belongs to this one call and is gone from
    // the release.
    mouse.drag (target, { 10.0f, 14.0f }, SyntheticMouse::left | juce::ModifierKeys::shiftModifier);
    mouse.up (target, { 10.0f, 14.0f });
    // An exit has no button, so it reports 0 clicks and no drag although a press came before; x =
    // 60 lies outside the 50 pixel width and is passed on unchanged.
    mouse.exit (target, { 60.0f, 14.0f });

    EXPECT_EQ (target.events, (Events { "enter 1, 2 clicks 0",
                                        "down 10, 20 clicks 1 left from 10, 20",
                                        "drag 10, 14 clicks 1 left from 10, 20 shift dragged",
                                        "up 10, 14 clicks 1 left from 10, 20 dragged",
                                        "exit 60, 14 clicks 0" }));
}

TEST (SyntheticMouse, ClicksAreSingleAndADoubleClickFollowsTheSecondRelease)
{
    EventLog target;
    target.setSize (50, 50);
    SyntheticMouse mouse;
    mouse.click (target, { 5.0f, 5.0f });
    mouse.click (target, { 5.0f, 5.0f });
    // Two clicks make down, up, down, up. Index 2 is the second press, which still counts as a
    // single click: closeness in time and place does not make a double-click here.
    EXPECT_EQ (target.events.size(), 4u);
    EXPECT_EQ (target.events[2], "down 5, 5 clicks 1 left from 5, 5");

    target.events.clear();
    mouse.doubleClick (target, { 5.0f, 5.0f });
    EXPECT_EQ (target.events, (Events { "down 5, 5 clicks 1 left from 5, 5",
                                        "up 5, 5 clicks 1 left from 5, 5",
                                        "down 5, 5 clicks 2 left from 5, 5",
                                        "up 5, 5 clicks 2 left from 5, 5",
                                        "double 5, 5 clicks 2 left from 5, 5" }));
}

TEST (SyntheticMouse, WheelAndMoveCarryNoButton)
{
    EventLog target;
    target.setSize (50, 50);
    SyntheticMouse mouse;
    mouse.move (target, { 3.0f, 4.0f });
    mouse.wheel (target, { 3.0f, 4.0f }, 0.25f, 0.0f, juce::ModifierKeys::shiftModifier);
    EXPECT_EQ (target.events, (Events { "move 3, 4 clicks 0", "wheel 0.25 3, 4 clicks 0 shift" }));
}

TEST (SyntheticMouse, ClickAtGoesToTheComponentThatTakesClicksThere)
{
    juce::Component root;
    root.setBounds (0, 0, 100, 100);
    // JUCE finds no component under a point of an invisible root, so clickAt would return none
    // without this.
    root.setVisible (true);
    EventLog below, above;
    below.setBounds (10, 10, 40, 40);
    above.setBounds (0, 0, 30, 30);
    root.addAndMakeVisible (below);
    root.addAndMakeVisible (above);
    // Above was added last and so lies in front, and (20, 25) is inside both children. Once it
    // lets clicks through, the one behind must get them.
    above.setInterceptsMouseClicks (false, false);

    SyntheticMouse mouse;
    EXPECT_EQ (mouse.clickAt (root, { 20, 25 }), &below);
    EXPECT_TRUE (above.events.empty());
    ASSERT_EQ (below.events.size(), 2u);
    // Root position (20, 25) less the child's origin (10, 10) gives (10, 15).
    EXPECT_EQ (below.events[0], "down 10, 15 clicks 1 left from 10, 15");
}

TEST (Snapshot, DrawsAtTheScaleWithTheComponentsOwnAlphaOverTheBackdrop)
{
    struct Square : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::white); }
    } square;
    square.setSize (10, 6);
    square.setAlpha (0.5f);

    const auto image = editor_test::snapshot (square, 2.0f, juce::Colours::black);
    EXPECT_EQ (image.getWidth(), 20);
    EXPECT_EQ (image.getHeight(), 12);
    // White at alpha 0.5 over opaque black gives a red of 0.5; the tolerance allows for rounding
    // to 8 bits. Without the component's own alpha it would be 1.
    EXPECT_NEAR (image.getPixelAt (10, 6).getFloatRed(), 0.5f, 0.01f);
    EXPECT_EQ (image.getPixelAt (10, 6).getAlpha(), 255);
}
