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

    /** Closes the overlay by taking it from its parent; the press that closes it does nothing else. */
    inline void close (juce::Component& overlay)
    {
        if (auto* parent = overlay.getParentComponent())
            parent->removeChildComponent (&overlay);
    }
}
