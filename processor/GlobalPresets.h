#pragma once

#include <array>
#include <cstddef>
#include <utility>

/** The shape of the built-in global preset catalogue (categories MASTER, BUS, DRUMS, VOCALS, BASS):
    plain constants shared by the processor, which records the choice in its state, and the editor. */
namespace GlobalPresets
{
    inline constexpr int numCategories = 5;

    inline constexpr std::array<int, numCategories> globalPresetCounts { 14, 5, 10, 4, 4 };

    /** True for a category 0..4 and an index below that category's count. */
    constexpr bool isValid (int category, int index)
    {
        return category >= 0 && category < numCategories
            && index >= 0 && index < globalPresetCounts[static_cast<std::size_t> (category)];
    }

    /** The choice itself when it is in the catalogue, otherwise its first entry (category 0, index 0). */
    constexpr std::pair<int, int> validOrFirst (int category, int index)
    {
        return isValid (category, index) ? std::pair { category, index } : std::pair { 0, 0 };
    }
}
