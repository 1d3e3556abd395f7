#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

// The processor's editor and parameters expect JUCE's message manager, as in a host.
int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
