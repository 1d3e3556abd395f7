#include "SharedFonts.h"

#include "BinaryData.h"

#include <memory>

namespace
{
    // One set for the whole module, shared by every plug-in instance's editor.
    std::unique_ptr<SharedFonts> currentSet;
    int useCount = 0;

    juce::Font robotoLight()
    {
        return juce::Font (juce::Typeface::createSystemTypefaceFor (BinaryData::RobotoLight_ttf,
                                                                    (size_t) BinaryData::RobotoLight_ttfSize));
    }
}

SharedFonts* SharedFonts::acquire (juce::Font bodyFont, juce::Font titleFont)
{
    ++useCount;
    if (currentSet == nullptr)
        currentSet.reset (new SharedFonts { std::move (bodyFont), std::move (titleFont) });
    return currentSet.get();
}

SharedFonts* SharedFonts::acquireRobotoLight()
{
    return acquire (robotoLight(), robotoLight());
}

void SharedFonts::release()
{
    // A release without a holder must not push the count below zero, or the next editor's set
    // would outlive its last release.
    if (useCount == 0)
        return;
    if (--useCount == 0)
        currentSet.reset();
}

SharedFonts* SharedFonts::get() { return currentSet.get(); }

juce::Font& SharedFonts::bodyFont (float height)
{
    body.setHeight (height);
    return body;
}

juce::Font& SharedFonts::titleFont (float height)
{
    title.setHeight (height);
    return title;
}
