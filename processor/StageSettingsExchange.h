#pragma once

#include <array>
#include <atomic>
#include <cstdint>

/** Hands complete sets of normalised stage parameters from the message thread to the audio thread
    without a lock: one sequence counter per stage, odd while its values are being written.
    One writer at a time (the processor serialises them with its preset lock); one reader, the
    audio thread, which never waits: a set caught mid-write is simply taken on a later block. */
class StageSettingsExchange
{
public:
    static constexpr int numStages = 8;
    /** Room for the 80 stage parameters of the chain. */
    static constexpr int capacity = 80;

    /** Lays out each stage's values after the previous stage's; the counts must add up to at most capacity. */
    explicit StageSettingsExchange (const std::array<int, numStages>& parameterCounts);

    StageSettingsExchange (const StageSettingsExchange&) = delete;
    StageSettingsExchange& operator= (const StageSettingsExchange&) = delete;

    /** Writer side: publishes a stage's full set of values (as many as its count). */
    void publish (int stageIndex, const float* values);

    /** Reader side: copies a stage's values into values when a set newer than the last one taken is
        complete; false, with nothing taken, when there is none or it is being written. */
    bool takeIfNew (int stageIndex, float* values);

    int getNumValues (int stageIndex) const { return counts[static_cast<size_t> (stageIndex)]; }

private:
    std::array<int, numStages> counts {};
    std::array<int, numStages> offsets {};
    std::array<std::atomic<float>, capacity> values {};
    std::array<std::atomic<std::uint32_t>, numStages> sequences {};
    std::array<std::uint32_t, numStages> takenSequences {}; // reader's own
};
