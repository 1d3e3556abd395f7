#include "MessageThreadCallback.h"

MessageThreadCallback::MessageThreadCallback (std::function<void()> functionToRun)
    : delivery (std::make_shared<Delivery>())
{
    delivery->function = std::move (functionToRun);
}

MessageThreadCallback::~MessageThreadCallback()
{
    cancel();
}

void MessageThreadCallback::trigger()
{
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        // A run now stands for any still posted.
        delivery->pending.store (false);
        Delivery::run (delivery);
        return;
    }

    if (delivery->pending.exchange (true))
        return;

    // The message holds the delivery, not this object, which its owner may destroy on any thread
    // before the message arrives or while it runs.
    const bool posted = juce::MessageManager::callAsync ([held = delivery]
    {
        if (held->pending.exchange (false))
            Delivery::run (held);
    });
    if (! posted)
        delivery->pending.store (false);
}

void MessageThreadCallback::cancel()
{
    const std::scoped_lock lock (delivery->lock);
    delivery->pending.store (false);
    delivery->function = nullptr;
}

void MessageThreadCallback::Delivery::run (std::shared_ptr<Delivery> held)
{
    // The function may destroy the owner or cancel: the delivery stays held for the run, and a copy
    // of the function runs, so that neither goes from under it.
    const std::scoped_lock hold (held->lock);
    if (const auto function = held->function)
        function();
}
