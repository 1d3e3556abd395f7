#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

// Widgets need JUCE's message manager and desktop, as in a host; no window is ever opened, so the
// tests run without a display.
int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
