#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** What the two preset popups share: an overlay as large as the editor that dims the area under
    its lists and closes at a press outside them. */
namespace PopupOverlay
{
    /** Fills the area of an open list with the popups' dark backdrop. */
    inline void paintBackdrop (juce::Graphics& g, juce::Rectangle<int> area)
    {
        g.setColour (juce::Colour::fromFloatRGBA (0.10980392f, 0.10980392f, 0.10980392f, 0.9f));
        g.fillRect (area);
    }

    /** The top left corner of an overlay's button in the overlay's own coordinates, where its lists
        are placed. Open, the overlay covers the component it was added to, and the button is found
        from there, wherever a host has put that component in its own window. Closed, the button's
        parent is taken to lie in the component the overlay will cover (the lists are placed again
        when it opens). */
    inline juce::Point<int> buttonPosition (const juce::Component& overlay, const juce::Component& button)
    {
        if (overlay.getParentComponent() != nullptr)
            return overlay.getLocalPoint (&button, juce::Point<int>());

        auto position = button.getPosition();
        if (const auto* buttonParent = button.getParentComponent())
            position += buttonParent->getPosition();
        return position;
    }

    /** Closes the overlay by taking it from its parent; the press that closes it does nothing else. */
    inline void close (juce::Component& overlay)
    {
        if (auto* parent = overlay.getParentComponent())
            parent->removeChildComponent (&overlay);
    }
}
