/*
 * Answers the main display's scale from one shared override or the desktop; each Override restores
 * the value it found, so nested ones must end in reverse order.
 */
#include "DisplayScale.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
    std::optional<float> overriddenScale;
}

float DisplayScale::ofMainDisplay()
{
    if (overriddenScale.has_value())
        return *overriddenScale;

    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        return (float) display->scale;

    return 1.0f;
}

DisplayScale::Override::Override (float scale)
    : previous (overriddenScale)
{
    overriddenScale = scale;
}

DisplayScale::Override::~Override()
{
    overriddenScale = previous;
}
