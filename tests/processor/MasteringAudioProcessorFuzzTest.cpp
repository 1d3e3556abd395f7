#include "StateStreamSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace StateStreamSupport;

namespace
{
    /** Cases per run: VELLUM_STATE_FUZZ_CASES when set (for long runs by hand), else a bound for CI. */
    int numberOfCases()
    {
        if (const char* text = std::getenv ("VELLUM_STATE_FUZZ_CASES"))
            return std::max (1, std::atoi (text));
        return 1500;
    }

    std::string hexOf (const Bytes& bytes)
    {
        return juce::String::toHexString (bytes.data(), static_cast<int> (bytes.size())).toStdString();
    }
}

// Each case is seeded by its number, so a failure names the one case to rerun.
TEST (MasteringAudioProcessorFuzz, AnyBytesRestoreToAValidStateAndFiniteOutput)
{
    MasteringAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (44100.0, 128);
    processor.prepareToPlay (44100.0, 128);

    juce::AudioBuffer<float> buffer (2, 128);
    juce::MidiBuffer midi;
    const int cases = numberOfCases();

    for (int n = 0; n < cases; ++n)
    {
        std::mt19937 random (static_cast<std::mt19937::result_type> (n));
        const auto stream = random() % 8u == 0 ? makeValidState (random) : makeGarbageState (random);
        restore (processor, stream);

        fillWithNoise (buffer, random);
        processor.processBlock (buffer, midi);
        ASSERT_EQ (countNonFinite (buffer), 0) << "case " << n << ", stream " << hexOf (stream);
        ASSERT_TRUE (isValidState (stateOf (processor))) << "case " << n << ", stream " << hexOf (stream);
    }
}
