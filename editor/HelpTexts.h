#pragma once

#include <optional>
#include <string_view>

/** The fixed help of a control that is no host parameter: the header's title line and text block. */
struct HelpText
{
    std::string_view title;
    std::string_view text;
};

/** The editor's own switches by control id: band mutes -1000 to -997, ADD SOLO -1001, window size -1002. */
std::optional<HelpText> switchHelpText (int controlId);

/** The stage preset lists on the plates by list id: 0 the high-pass filter's, 5 the limiter's. */
std::optional<HelpText> presetListHelpText (int listId);

/** The stage popup buttons by stage index (1, 2, 3, 4, 6, 7) and the global preset button (-1). */
std::optional<HelpText> presetButtonHelpText (int buttonId);
