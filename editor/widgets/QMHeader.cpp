/*
 * Creates the look of the strip's four child components once in setup and places them in resized,
 * mostly from the width. The divider painted at half the width and the rule at y 26 are fixed
 * positions that have to agree with the label bounds chosen in resized. Both setters zero
 * countdown, so an owner that writes a new text, or puts the defaults back through them, leaves no
 * return pending.
 */
#include "QMHeader.h"

#include "SharedFonts.h"
#include "WidgetImages.h"

namespace
{
    /** The height of a picture shown width wide with its proportions kept; a picture that could
        not be loaded has no proportions and gets no height. */
    float proportionalHeight (float width, const juce::Image& image)
    {
        if (image.getWidth() <= 0)
            return 0.0f;
        // A picture of 200 by 50 shown 100 wide comes out 25 high.
        return width / (float) image.getWidth() * (float) image.getHeight();
    }
}

void QMHeader::setup (juce::String title, juce::String text)
{
    defaultTitle = title;
    defaultText = text;
    countdown = 0;

    productLogo.setImage (loadImage ("VClogo"));
    makerLogo.setImage (loadImage ("quillm"));
    makerLogo.setAlpha (0.1f);
    addAndMakeVisible (productLogo);
    addAndMakeVisible (makerLogo);

    setTitle (defaultTitle);
    setText (defaultText);

    // The labels keep their own copies of the shared fonts, taken now.
    auto* fonts = SharedFonts::get();
    titleLabel.setColour (juce::Label::textColourId, juce::Colours::white.withAlpha (0.8f));
    titleLabel.setJustificationType (juce::Justification::topLeft);
    if (fonts != nullptr)
        titleLabel.setFont (fonts->titleFont (15.0f));
    addAndMakeVisible (titleLabel);

    textLabel.setColour (juce::Label::textColourId, juce::Colours::white.withAlpha (0.8f));
    // At a scale of 1 the text is not squeezed sideways to make it fit.
    textLabel.setMinimumHorizontalScale (1.0f);
    textLabel.setJustificationType (juce::Justification::topLeft);
    if (fonts != nullptr)
        textLabel.setFont (fonts->bodyFont (12.0f));
    addAndMakeVisible (textLabel);
}

void QMHeader::setTitle (juce::String title)
{
    countdown = 0;
    titleLabel.setText (title, juce::dontSendNotification);
}

void QMHeader::setText (juce::String text)
{
    countdown = 0;
    textLabel.setText (text, juce::dontSendNotification);
}

void QMHeader::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();
    g.fillAll (juce::Colours::white.withAlpha (0.07f));
    g.setColour (juce::Colours::white.withAlpha (0.1f));
    if (h - 10 > 10)
        g.drawVerticalLine ((int) (w * 0.5), 10.0f, (float) (h - 10));
    const auto ruleLeft = (float) (w * 0.5 + 15.0);
    const auto ruleRight = (float) (w - 15);
    if (ruleRight > ruleLeft)
        g.drawHorizontalLine (26, ruleLeft, ruleRight);
}

void QMHeader::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const float halfWidth = (float) w * 0.5f - 15.0f;

    const auto productHeight = proportionalHeight (halfWidth, productLogo.getImage());
    // The height is worked out for halfWidth although the box is 5 narrower. Without a loaded
    // picture it is 0, and the maker's logo then moves up to y 12.
    productLogo.setBounds (6, 8, (int) (halfWidth - 5.0f), (int) productHeight);
    makerLogo.setBounds (5, (int) (productHeight + 10.0f + 2.0f), (int) halfWidth,
                         (int) proportionalHeight (halfWidth, makerLogo.getImage()));

    const auto labelX = (int) (w * 0.5 + 10.0);
    // At width 300 the labels run from x 160 to 290, ten pixels clear of the divider and of the
    // right edge.
    const auto labelWidth = (int) (w * 0.5 - 20.0);
    titleLabel.setBounds (labelX, 5, labelWidth, 30);
    textLabel.setBounds (labelX, 35, labelWidth, h - 10 - 30);
}
