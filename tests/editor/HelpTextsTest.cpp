/*
 * Checks the help titles and texts for the editor's switches, preset lists and preset buttons word
 * for word, and that other ids have none. A table row names its source, an id and the expected
 * strings; lookUp sends the id to the function for that source, and the result is compared.
 * Changing a help text therefore means changing its row here too.
 */
#include "HelpTexts.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string_view>

namespace
{
    // Selects the lookup function. An id means something only together with its source: -1 has a
    // text as a preset button but none as a switch or a list.
    enum class Source { editorSwitch, presetList, presetButton };

    struct HelpCase
    {
        Source source;
        int id;
        std::string_view title;
        std::string_view text;
    };

    std::string_view nameOf (Source source)
    {
        switch (source)
        {
            case Source::editorSwitch: return "switch";
            case Source::presetList: return "preset list";
            case Source::presetButton: return "preset button";
        }
        // Reached only for a value that is none of the enumerators; the switch has no default.
        return "";
    }

    // GoogleTest prints a failing row through this, so the message shows the source, id and title.
    std::ostream& operator<< (std::ostream& out, const HelpCase& c)
    {
        return out << nameOf (c.source) << " id " << c.id << " shows \"" << c.title << "\"";
    }

    // Gives the three lookups one signature, so that a single parameterised test can serve all
    // rows. An empty result means that the id has no help.
    std::optional<HelpText> lookUp (Source source, int id)
    {
        switch (source)
        {
            case Source::editorSwitch: return switchHelpText (id);
            case Source::presetList: return presetListHelpText (id);
            case Source::presetButton: return presetButtonHelpText (id);
        }
        return std::nullopt;
    }
}

class HelpTextsTest : public testing::TestWithParam<HelpCase> {};

TEST_P (HelpTextsTest, ShowsTheFixedTitleAndTextWordForWord)
{
    const auto& c = GetParam();
    const auto help = lookUp (c.source, c.id);
    // Must stop the test when there is no help, since the next lines dereference the optional.
    ASSERT_TRUE (help.has_value());
    EXPECT_EQ (help->title, c.title);
    EXPECT_EQ (help->text, c.text);
}

// The mute switches count up from -1000 for band 1, so band 3 is -1000 + 2 = -998; the other two
// switches go down from there, -1001 and -1002.
INSTANTIATE_TEST_SUITE_P (Table, HelpTextsTest, testing::Values (
    HelpCase { Source::editorSwitch, -1000, "BAND 1 MUTE", "Mutes/Unmutes the low band" },
    HelpCase { Source::editorSwitch, -999, "BAND 2 MUTE", "Mutes/Unmutes the low mid band" },
    HelpCase { Source::editorSwitch, -998, "BAND 3 MUTE", "Mutes/Unmutes the high mid band" },
    HelpCase { Source::editorSwitch, -997, "BAND 4 MUTE", "Mutes/Unmutes the high band" },
    HelpCase { Source::editorSwitch, -1001, "ADD SOLO", "Solo listens the add channel." },
    HelpCase { Source::editorSwitch, -1002, "WINDOW SIZE", "Flips the window size." },
    HelpCase { Source::presetList, 0, "HP FILTER", "Click to select one of the highpass filter frequencies." },
    HelpCase { Source::presetList, 5, "LIMITER", "Click to select the limiter release time." },
    HelpCase { Source::presetButton, 1, "COMP Type", "Click to compressor algorithm." },
    HelpCase { Source::presetButton, 2, "MULTIBAND Type", "Click to choose multiband compressor algorithm." },
    HelpCase { Source::presetButton, 3, "STEREO Algo", "Click to choose stereo algorithm." },
    HelpCase { Source::presetButton, 4, "EQ Type", "Click to choose EQ algorithm." },
    HelpCase { Source::presetButton, 6, "DIST Type", "Click to choose distortion algorithm." },
    HelpCase { Source::presetButton, 7, "COMP Type", "Click to choose add compressor algorithm." },
    HelpCase { Source::presetButton, -1, "Global Presets", "Click to open up the global presets menu." }));

TEST (HelpTexts, OtherIdsHaveNone)
{
    // -1003 and -996 are the ids just outside the switches' range of -1002 to -997, which catches
    // a range check that is off by one.
    for (const int id : { -1003, -996, -1, 0, 3, 21 })
        EXPECT_FALSE (switchHelpText (id).has_value()) << "switch id " << id;
    // Only 0 and 5 have list texts in the table above; these ids lie beside and between them.
    for (const int id : { -1, 1, 2, 4, 6 })
        EXPECT_FALSE (presetListHelpText (id).has_value()) << "list id " << id;
    // Stages 0 and 5 choose in lists; their popup buttons are never shown.
    for (const int id : { -2, 0, 5, 8 })
        EXPECT_FALSE (presetButtonHelpText (id).has_value()) << "button id " << id;
}
