/*
 * Finds the fixed title and text that the header shows for a control without a host parameter.
 * Each public function hands its own constant table to one shared search, and an id without an
 * entry gives an empty optional. The returned views point at string literals, so they stay valid
 * after the call.
 */
#include "HelpTexts.h"

#include <array>
#include <utility>

namespace
{
    using Entry = std::pair<int, HelpText>;

    // Word for word as the product shows them, slips included.
    constexpr std::array switchHelp {
        Entry { -1000, { "BAND 1 MUTE", "Mutes/Unmutes the low band" } },
        Entry { -999, { "BAND 2 MUTE", "Mutes/Unmutes the low mid band" } },
        Entry { -998, { "BAND 3 MUTE", "Mutes/Unmutes the high mid band" } },
        Entry { -997, { "BAND 4 MUTE", "Mutes/Unmutes the high band" } },
        Entry { -1001, { "ADD SOLO", "Solo listens the add channel." } },
        Entry { -1002, { "WINDOW SIZE", "Flips the window size." } },
    };

    constexpr std::array presetListHelp {
        Entry { 0, { "HP FILTER", "Click to select one of the highpass filter frequencies." } },
        Entry { 5, { "LIMITER", "Click to select the limiter release time." } },
    };

    // Ids 0 and 5 have no entry here because those stages choose presets in lists, which
    // presetListHelp covers.
    constexpr std::array presetButtonHelp {
        Entry { 1, { "COMP Type", "Click to compressor algorithm." } },
        Entry { 2, { "MULTIBAND Type", "Click to choose multiband compressor algorithm." } },
        Entry { 3, { "STEREO Algo", "Click to choose stereo algorithm." } },
        Entry { 4, { "EQ Type", "Click to choose EQ algorithm." } },
        Entry { 6, { "DIST Type", "Click to choose distortion algorithm." } },
        Entry { 7, { "COMP Type", "Click to choose add compressor algorithm." } },
        Entry { -1, { "Global Presets", "Click to open up the global presets menu." } },
    };

    // A template because the tables differ in length and so in type. The first match wins, so a
    // repeated id would hide the later entry.
    template <typename Table>
    std::optional<HelpText> find (const Table& table, int id)
    {
        for (const auto& [entryId, help] : table)
            if (entryId == id)
                return help;
        // For example, id 5 in presetButtonHelp matches nothing and ends here; the editor then
        // leaves the header unchanged.
        return std::nullopt;
    }
}

std::optional<HelpText> switchHelpText (int controlId)
{
    return find (switchHelp, controlId);
}

std::optional<HelpText> presetListHelpText (int listId)
{
    return find (presetListHelp, listId);
}

std::optional<HelpText> presetButtonHelpText (int buttonId)
{
    return find (presetButtonHelp, buttonId);
}
