#include "QMInputIndicator.h"

void QMInputIndicator::paint (juce::Graphics& g)
{
    const auto dB = shownLevel;

    // Fades in from -20 dB to full (0.8) at 0 dB.
    auto opacity = juce::jmin ((dB + 20.0f) / 20.0f, 1.0f) * 0.8f;
    opacity = juce::jmax (opacity, 0.0f);

    // Red rises over 6 dB from 1 dB up.
    float red = 0.0f;
    if (dB > 1.0f)
        red = juce::jmin ((dB - 1.0f) / 6.0f, 1.0f);

    // Green rises from -18 dB to full at 0 dB and falls back to none at +18 dB.
    float green = 0.0f;
    if (dB > -18.0f)
    {
        auto rise = (dB + 18.0f) / 18.0f;
        if (rise > 1.0f)
            rise = 1.0f - (rise - 1.0f);
        if (rise < 0.0f)
            rise = 0.0f;
        green = rise;
    }

    const juce::Rectangle<float> light (1.0f, 1.0f, (float) getWidth() - 2.0f, (float) getHeight() - 2.0f);
    g.setColour (juce::Colour::fromFloatRGBA (red, green, 0.0f, opacity));
    g.fillEllipse (light);
    g.setColour (juce::Colours::white.withAlpha (0.2f));
    g.drawEllipse (light, 1.0f);
}
