/*
 * Calls the stored function directly on the message thread, or through JUCE's async updater from
 * elsewhere.
 */
#include "MessageThreadCallback.h"

MessageThreadCallback::MessageThreadCallback (std::function<void()> functionToRun)
    : function (std::move (functionToRun))
{
}

MessageThreadCallback::~MessageThreadCallback()
{
    cancelPendingUpdate();
}

void MessageThreadCallback::trigger()
{
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        // A run posted earlier would only repeat the one made now.
        cancelPendingUpdate();
        function();
    }
    else
    {
        triggerAsyncUpdate();
    }
}

void MessageThreadCallback::handleAsyncUpdate()
{
    function();
}
