/*
 * Takes the global presets through the real VST3 binary: found by display name, applied, read back
 * both as state and as host parameters, then rendered and held against the output ceiling. One
 * instance serves all presets in turn, so each apply must fully replace what the previous preset
 * left.
 */
#include "DemoSignal.h"
#include "GlobalPresetLoading.h"
#include "OfflineRender.h"
#include "PluginLoading.h"
#include "Vst3State.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

// The built-in global presets applied by name to the real plug-in binary, as the host program does.
namespace
{
    const juce::File bundle { VELLUM_VST3_BUNDLE };

    // Reads the little-endian 32-bit float at a position counted in floats: index 3 is bytes 12 to
    // 15. It copies the bytes because the block promises no float alignment, and it does not check
    // the range.
    float floatAt (const juce::MemoryBlock& bytes, int index)
    {
        float value = 0.0f;
        std::memcpy (&value, static_cast<const char*> (bytes.getData()) + 4 * index, sizeof (value));
        return juce::ByteOrder::swapIfBigEndian (value);
    }
}

TEST (GlobalPresetLoading, FindsEveryPresetByTheNameTheBrowserShows)
{
    const auto names = GlobalPresetLoading::displayNames();
    ASSERT_EQ (names.size(), 37);
    EXPECT_EQ (names[0], "Default");
    EXPECT_EQ (names[36], "Juicy Bass");

    const auto juicy = GlobalPresetLoading::find ("Juicy Bass");
    ASSERT_TRUE (juicy.has_value());
    EXPECT_EQ (juicy->category, 4);
    EXPECT_EQ (juicy->index, 3);

    // Only the exact name counts: other letter case, a trailing space or an empty name finds
    // nothing.
    for (const char* unknown : { "", "juicy bass", "Juicy Bass ", "Hard" })
        EXPECT_FALSE (GlobalPresetLoading::find (unknown).has_value()) << unknown;
}

TEST (GlobalPresetLoading, EveryPresetReachesThePluginBinaryAndKeepsTheCeiling)
{
    juce::String error;
    auto plugin = PluginLoading::loadVst3 (bundle, 44100.0, 512, error);
    ASSERT_NE (plugin, nullptr) << error;

    const auto input = DemoSignal::make (44100.0, 0.5);
    // The ceiling of -0.1 dB as a linear gain, with 0.0001 dB allowed for rounding: about 0.9886.
    const float ceiling = std::pow (10.0f, (-0.1f + 0.0001f) / 20.0f);

    for (const auto& name : GlobalPresetLoading::displayNames())
    {
        const auto entry = GlobalPresetLoading::find (name);
        ASSERT_TRUE (entry.has_value()) << name;
        const auto stream = GlobalPresetLoading::stream (*entry);
        ASSERT_EQ (stream.getSize(), 460u) << name;

        GlobalPresetLoading::apply (*plugin, *entry);

        // The plug-in now writes the preset back, and the host sees its parameters.
        const auto state = Vst3State::read (*plugin);
        // The comparison below reads 460 bytes from both blocks, so both sizes are checked first.
        // The state may be longer; what follows the preset is not compared.
        ASSERT_GE (state.getSize(), 460u) << name;
        EXPECT_EQ (std::memcmp (state.getData(), stream.getData(), 460), 0) << name;
        // The stream begins with the 22 normalised parameter values as floats, which must reach
        // the host exactly.
        for (int i = 0; i < 22; ++i)
            EXPECT_EQ (plugin->getParameters()[i]->getValue(), floatAt (stream, i)) << name << ", parameter " << i;

        const auto output = OfflineRender::render (*plugin, input, 44100.0, 512);
        for (int c = 0; c < output.getNumChannels(); ++c)
        {
            for (int i = 0; i < output.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (output.getSample (c, i))) << name << ", channel " << c << ", frame " << i;
            EXPECT_LE (output.getMagnitude (c, 0, output.getNumSamples()), ceiling) << name << ", channel " << c;
        }
    }
}
