#include "MessageThreadCallback.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace juce
{
    // JUCE's own step of the message loop (what its dispatch loop calls); tests pump with it.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
    void dispatchPendingMessages()
    {
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }
    }
}

TEST (MessageThreadCallback, RunsAtOnceWhenTriggeredOnTheMessageThread)
{
    int runs = 0;
    MessageThreadCallback callback ([&runs] { ++runs; });
    callback.trigger();
    EXPECT_EQ (runs, 1);
    dispatchPendingMessages();
    EXPECT_EQ (runs, 1);
}

TEST (MessageThreadCallback, TriggersFromAnotherThreadRunOnceOnTheMessageThread)
{
    int runs = 0;
    std::thread::id ranOn;
    MessageThreadCallback callback ([&] { ++runs; ranOn = std::this_thread::get_id(); });

    std::thread other ([&callback] { for (int k = 0; k < 3; ++k) callback.trigger(); });
    other.join();
    EXPECT_EQ (runs, 0);

    dispatchPendingMessages();
    EXPECT_EQ (runs, 1);
    EXPECT_EQ (ranOn, std::this_thread::get_id());
}

TEST (MessageThreadCallback, DestroyingItCancelsAPendingRun)
{
    int runs = 0;
    {
        MessageThreadCallback callback ([&runs] { ++runs; });
        std::thread other ([&callback] { callback.trigger(); });
        other.join();
    }
    dispatchPendingMessages();
    EXPECT_EQ (runs, 0);
}

// A host may destroy the owner on its own thread while the message thread runs the function: the
// destruction waits for that run, which never sees its owner go.
TEST (MessageThreadCallback, DestroyingItOnAnotherThreadWaitsForARunUnderWay)
{
    std::atomic<bool> running { false };
    std::atomic<bool> destroyed { false };
    bool destroyedDuringTheRun = true;
    auto callback = std::make_unique<MessageThreadCallback> ([&]
    {
        running = true;
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
        destroyedDuringTheRun = destroyed.load();
    });

    std::thread host ([&]
    {
        callback->trigger();
        while (! running.load())
            std::this_thread::yield();
        callback.reset();
        destroyed = true;
    });
    while (! running.load())
        juce::dispatchNextMessageOnSystemQueue (true);
    host.join();

    EXPECT_FALSE (destroyedDuringTheRun);
    dispatchPendingMessages();
}
