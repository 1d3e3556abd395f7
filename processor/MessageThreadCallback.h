#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

/** Runs a function on the message thread: at once when triggered there, otherwise posted to it.
    Triggers from other threads while one is still pending run it once. The owner may go on any
    thread: once cancel (or the destructor) returns, the function neither runs nor will, and a run
    already under way on the message thread has finished. The function itself may cancel or destroy
    its owner; its run then finishes, and no other follows. */
class MessageThreadCallback
{
public:
    explicit MessageThreadCallback (std::function<void()> functionToRun);
    ~MessageThreadCallback();

    /** Any thread. */
    void trigger();

    /** Any thread: no run from now on; waits for one under way on the message thread, unless called
        from within it. */
    void cancel();

private:
    /** What a posted message holds: it may arrive after the owner has gone, and then finds no function. */
    struct Delivery
    {
        /** Held around every run and by cancel; recursive, as a run may trigger again or cancel on its thread. */
        std::recursive_mutex lock;
        std::function<void()> function;
        /** A posted run is still to come; a run on the message thread takes it. */
        std::atomic<bool> pending { false };

        /** Runs the function, if any is left, holding the delivery until it returns. */
        static void run (std::shared_ptr<Delivery> held);
    };

    std::shared_ptr<Delivery> delivery;

    JUCE_DECLARE_NON_COPYABLE (MessageThreadCallback)
};
