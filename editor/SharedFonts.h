#pragma once

#include <juce_graphics/juce_graphics.h>

/** The editor's two fonts, both Roboto Light: one set for all open editors of the module, counted
    by use. The first editor creates it, the last one destroys it; widgets ask get() each time
    they paint and set the height they need right before drawing, since all of them share it.
    Message thread only. */
struct SharedFonts
{
    /** All text of the editor except the header title. */
    juce::Font body;
    /** The header title. */
    juce::Font title;

    /** Counts one more user; creates the set from the offered fonts when there is none, otherwise
        drops them. Returns the current set. */
    static SharedFonts* acquire (juce::Font bodyFont, juce::Font titleFont);
    /** acquire with two fonts, each on its own typeface made from the embedded Roboto Light. */
    static SharedFonts* acquireRobotoLight();
    /** Counts one user less; the last release destroys the set. */
    static void release();
    /** The current set, or none while no editor holds it. */
    static SharedFonts* get();

    /** Sets the body font's height and returns that font itself, not a copy. */
    juce::Font& bodyFont (float height);
    /** Sets the title font's height and returns that font itself, not a copy. */
    juce::Font& titleFont (float height);
};
