/*
 * Passes whole parameter sets between two threads through one shared array, with a counter
 * guarding each stage's slots. A writer makes the counter odd, stores the values and makes it even
 * again. The reader copies the slots and keeps the result only if the counter was even, new and
 * unchanged throughout.
 */
#include "StageSettingsExchange.h"

#include <algorithm>

StageSettingsExchange::StageSettingsExchange (const std::array<int, numStages>& parameterCounts)
{
    int offset = 0;
    for (size_t stage = 0; stage < numStages; ++stage)
    {
        // Counts beyond the remaining capacity are cut, so no stage's slots reach past the array.
        const int count = std::clamp (parameterCounts[stage], 0, capacity - offset);
        counts[stage] = count;
        offsets[stage] = offset;
        offset += count;
    }
}

void StageSettingsExchange::publish (int stageIndex, const float* newValues)
{
    const auto stage = static_cast<size_t> (stageIndex);
    auto& sequence = sequences[stage];
    const std::uint32_t start = sequence.load (std::memory_order_relaxed);

    sequence.store (start + 1, std::memory_order_relaxed);
    // The odd mark must be visible before any of the new values.
    std::atomic_thread_fence (std::memory_order_release);

    auto* slot = values.data() + offsets[stage];
    for (int i = 0; i < counts[stage]; ++i)
        slot[i].store (newValues[i], std::memory_order_relaxed);

    sequence.store (start + 2, std::memory_order_release);
}

bool StageSettingsExchange::takeIfNew (int stageIndex, float* out)
{
    const auto stage = static_cast<size_t> (stageIndex);
    const auto& sequence = sequences[stage];
    const std::uint32_t before = sequence.load (std::memory_order_acquire);
    // Both counters start at 0, so nothing is taken until the first publish has raised the
    // sequence to 2.
    if ((before & 1u) != 0 || before == takenSequences[stage])
        return false;

    const auto* slot = values.data() + offsets[stage];
    for (int i = 0; i < counts[stage]; ++i)
        out[i] = slot[i].load (std::memory_order_relaxed);

    // The values must be read before the sequence is checked again.
    std::atomic_thread_fence (std::memory_order_acquire);
    // On this failure out may already hold a mix of two sets, so the caller must not use it.
    if (sequence.load (std::memory_order_relaxed) != before)
        return false;

    takenSequences[stage] = before;
    return true;
}
