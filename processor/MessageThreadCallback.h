#pragma once

#include <juce_events/juce_events.h>

#include <functional>

/** Runs a function on the message thread: at once when triggered there, otherwise posted to it.
    Triggers from other threads while one is still pending run it once; destroying the object
    (on the message thread) cancels a pending run. */
class MessageThreadCallback : private juce::AsyncUpdater
{
public:
    explicit MessageThreadCallback (std::function<void()> functionToRun);
    ~MessageThreadCallback() override;

    /** Any thread. */
    void trigger();

private:
    void handleAsyncUpdate() override;

    std::function<void()> function;

    JUCE_DECLARE_NON_COPYABLE (MessageThreadCallback)
};
