/*
 * Exercises the hand-over of per-stage value sets from a publishing side to a taking side,
 * addressed by stage index. Most tests do both on one thread to pin down the basic rules: a set is
 * taken once, the latest one wins and stages stay apart. The last one runs a writer thread against
 * a polling reader to look for torn or reordered sets.
 */
#include "StageSettingsExchange.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
    constexpr std::array<int, 8> chainCounts { 1, 8, 35, 5, 11, 2, 10, 8 };

    std::vector<float> filled (int count, float value)
    {
        return std::vector<float> (static_cast<size_t> (count), value);
    }
}

TEST (StageSettingsExchange, NothingIsTakenBeforeAnythingIsPublished)
{
    StageSettingsExchange exchange (chainCounts);
    // Sized for the largest stage (35 values), so one buffer fits each stage; the -1 fill reveals
    // any write.
    std::vector<float> values (35, -1.0f);
    for (int s = 0; s < 8; ++s)
        EXPECT_FALSE (exchange.takeIfNew (s, values.data()));
    EXPECT_EQ (values, filled (35, -1.0f));
}

TEST (StageSettingsExchange, APublishedSetIsTakenOnceAndWhole)
{
    StageSettingsExchange exchange (chainCounts);
    std::vector<float> published (35);
    // Each value differs (0, 1/35, up to 34/35), so a shifted or partly copied set cannot compare
    // equal.
    for (size_t i = 0; i < published.size(); ++i)
        published[i] = static_cast<float> (i) / 35.0f;
    exchange.publish (2, published.data());

    std::vector<float> taken (35, -1.0f);
    ASSERT_TRUE (exchange.takeIfNew (2, taken.data()));
    EXPECT_EQ (taken, published);
    EXPECT_FALSE (exchange.takeIfNew (2, taken.data()));
}

TEST (StageSettingsExchange, TheLatestOfSeveralPublishedSetsIsTaken)
{
    StageSettingsExchange exchange (chainCounts);
    // The temporary vector dies at the end of the statement, so publish must be done with the
    // pointer when it returns.
    exchange.publish (1, filled (8, 0.25f).data());
    exchange.publish (1, filled (8, 0.75f).data());

    std::vector<float> taken (8);
    ASSERT_TRUE (exchange.takeIfNew (1, taken.data()));
    EXPECT_EQ (taken, filled (8, 0.75f));
}

TEST (StageSettingsExchange, StagesDoNotShareValues)
{
    StageSettingsExchange exchange (chainCounts);
    for (int s = 0; s < 8; ++s)
        exchange.publish (s, filled (chainCounts[static_cast<size_t> (s)], static_cast<float> (s)).data());

    for (int s = 0; s < 8; ++s)
    {
        std::vector<float> taken (static_cast<size_t> (chainCounts[static_cast<size_t> (s)]));
        ASSERT_TRUE (exchange.takeIfNew (s, taken.data()));
        EXPECT_EQ (taken, filled (chainCounts[static_cast<size_t> (s)], static_cast<float> (s)));
        EXPECT_EQ (exchange.getNumValues (s), chainCounts[static_cast<size_t> (s)]);
    }
}

// Set k consists of 35 copies of k, so two differing values in one taken set mean that it was
// mixed. The reader may skip sets, but the numbers must not fall. The loop ends only when set
// 20000 is taken, so the last published set must arrive.
TEST (StageSettingsExchange, AReaderBesideAWriterNeverTakesAMixedSet)
{
    StageSettingsExchange exchange (chainCounts);
    constexpr int numSets = 20000;

    std::thread writer ([&exchange]
    {
        for (int k = 1; k <= numSets; ++k)
            exchange.publish (2, filled (35, static_cast<float> (k)).data());
    });

    std::vector<float> taken (35);
    float last = 0.0f;
    int mixed = 0;
    int goingBack = 0;
    while (last < static_cast<float> (numSets))
    {
        if (! exchange.takeIfNew (2, taken.data()))
            continue;
        for (float value : taken)
            mixed += value != taken.front() ? 1 : 0;
        goingBack += taken.front() < last ? 1 : 0;
        last = taken.front();
    }
    writer.join();

    EXPECT_EQ (mixed, 0);
    EXPECT_EQ (goingBack, 0);
}
