#include "MessageThreadCallback.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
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
    // A run that had been queued as well would show up here as a second one.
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
    // After the join the three triggers are over, but the queue has not been pumped yet.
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

// The function may end its own callback from inside its run: by cancelling it, or by destroying its
// owner and so the callback. The run finishes with the callback gone, and no run follows.
namespace
{
    struct EndedFromItsRun
    {
        const char* name;
        bool triggeredFromAnotherThread;
        bool destroyed; // otherwise cancelled
    };

    class MessageThreadCallbackEndedFromItsRun : public testing::TestWithParam<EndedFromItsRun>
    {
    };
}

TEST_P (MessageThreadCallbackEndedFromItsRun, FinishesTheRunAndRunsNoMore)
{
    const auto& ending = GetParam();
    int runs = 0;
    bool finished = false;
    std::unique_ptr<MessageThreadCallback> callback;
    // Captures of more than two words: the function is held on the heap, where a run of a function
    // freed under it would be seen.
    callback = std::make_unique<MessageThreadCallback> ([&runs, &finished, &callback, &ending]
    {
        ++runs;
        if (ending.destroyed)
            callback.reset();
        else
            callback->cancel();
        finished = true;
    });

    if (ending.triggeredFromAnotherThread)
        std::thread ([&callback] { callback->trigger(); }).join();
    else
        callback->trigger();
    dispatchPendingMessages();
    EXPECT_EQ (runs, 1);
    EXPECT_TRUE (finished);
    EXPECT_EQ (callback == nullptr, ending.destroyed);

    if (callback != nullptr)
    {
        callback->trigger();
        std::thread ([&callback] { callback->trigger(); }).join();
        dispatchPendingMessages();
    }
    EXPECT_EQ (runs, 1);
}

INSTANTIATE_TEST_SUITE_P (Endings, MessageThreadCallbackEndedFromItsRun,
                          testing::Values (EndedFromItsRun { "CancelledWhenTriggeredOnTheMessageThread", false, false },
                                           EndedFromItsRun { "DestroyedWhenTriggeredOnTheMessageThread", false, true },
                                           EndedFromItsRun { "CancelledWhenPosted", true, false },
                                           EndedFromItsRun { "DestroyedWhenPosted", true, true }),
                          [] (const testing::TestParamInfo<EndedFromItsRun>& endingInfo) { return std::string (endingInfo.param.name); });
