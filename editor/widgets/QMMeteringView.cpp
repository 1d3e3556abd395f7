/*
 * Copies the measured levels into fields once per tick and draws the meter from those fields.
 * Paint never reads the getter, so an extra repaint cannot disturb the decays that the reads
 * drive. Bars, lines and scale labels share fractionOfScale, which keeps them at matching heights
 * and absorbs values outside the scale. A reset takes two steps: mouseDown notes the zone, and
 * mouseUp clears the maxima when the release falls on the same side.
 */
#include "QMMeteringView.h"

#include "SharedFonts.h"

#include "BinaryData.h"

#include <algorithm>

namespace
{
    constexpr float barOpacity = 0.55f;
    /** The bars show the image's upper four fifths at most: the bottom row they show is at 80 %. */
    constexpr float imageShown = 0.8f;

    /** y of a level's line in a bar of height h whose top is at y. */
    int levelLineY (double level, int y, int h)
    {
        // Screen y grows downwards, so the fraction is inverted: -27 dB is half the scale and, in
        // a bar of height 200 starting at y 10, lies at 110.
        return static_cast<int> (static_cast<float> (y) + (1.0f - QMMeteringView::fractionOfScale (level)) * static_cast<float> (h));
    }

    /** Draws text turned a quarter turn counter-clockwise (reading upwards) about a point. */
    void drawUpwardText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> box, float pivotX, float pivotY)
    {
        // Saved and restored around the text, since the rotation would otherwise turn everything
        // drawn after it.
        g.saveState();
        g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, pivotX, pivotY));
        g.drawText (text, box, juce::Justification::centred, false);
        g.restoreState();
    }

    const juce::Colour peakRed = juce::Colour::fromFloatRGBA (1.0f, 0.5f, 0.5f, 1.0f);
}

float QMMeteringView::fractionOfScale (double level)
{
    // Not (level > bottom): minus infinity and not-a-number both land at the bottom.
    if (! (level > bottomOfScale))
        level = bottomOfScale;
    if (level > topOfScale)
        level = topOfScale;
    // The scale spans 66 dB, so 0 dB is 60/66 of the bar, about 0.91.
    return static_cast<float> ((level - bottomOfScale) / (topOfScale - bottomOfScale));
}

QMMeteringView::QMMeteringView()
    : barImage (juce::ImageCache::getFromMemory (BinaryData::grad_vert_png, BinaryData::grad_vert_pngSize))
{
}

QMMeteringView::~QMMeteringView() = default;

void QMMeteringView::setNumChannels (int hostChannels)
{
    // The limits keep the channel loops inside the two-element arrays and the divisions by the
    // channel count in drawLevelBars away from zero.
    numChannels = std::clamp (hostChannels, 1, 2);
}

void QMMeteringView::tick()
{
    // The measuring object counts these reads to run its decays: each once per tick, in this order.
    if (getter != nullptr)
    {
        for (int ch = 0; ch < numChannels; ++ch)
        {
            const double peak = getter->getPeakDecibels (ch);
            // A comparison with not-a-number is false, so such a reading, like minus infinity,
            // leaves the maximum as it was.
            if (peak > peakMax[ch])
                peakMax[ch] = peak;
            rmsLevel[ch] = getter->getRmsDecibels (ch);
        }

        // Stored as read, even when it is minus infinity; fractionOfScale brings it to the bottom
        // when the bar is drawn.
        momentaryLoudness = getter->getMomentaryLoudness();

        const double shortTerm = getter->getShortTermLoudness();
        if (shortTerm > shortTermMax)
            shortTermMax = shortTerm;
    }

    // Comes after the reads, so the owner's readout finds the maxima of this very tick.
    if (hovered && delegate != nullptr)
        delegate->meterReadout();

    repaint();
}

void QMMeteringView::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    if (delegate != nullptr)
    {
        delegate->meterEntered();
        // Gives the first readout at once instead of leaving it to the next tick.
        delegate->meterReadout();
    }
}

void QMMeteringView::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    if (delegate != nullptr)
        delegate->meterExited();
}

void QMMeteringView::mouseDown (const juce::MouseEvent& event)
{
    const int px = event.x;
    const int py = event.y;
    const int w = getWidth();
    const int h = getHeight();

    // At width 120 the loudness zone covers x 10 to 47 and the level zone 48 to 94, both ending 14
    // pixels above the bottom.
    const int loudnessZoneWidth = static_cast<int> (w * 0.4 - 10.0);
    const auto levelZoneLeft = static_cast<int> (w * 0.4);
    const int levelZoneWidth = static_cast<int> (w * 0.6 - 10.0 - 15.0);

    if (px >= 10 && py >= 0 && px < 10 + loudnessZoneWidth && py < h - 14)
        pressedZone = 1;
    else if (px >= levelZoneLeft && py >= 0 && px < levelZoneLeft + levelZoneWidth && py < h - 14)
        pressedZone = 2;
}

void QMMeteringView::mouseUp (const juce::MouseEvent& event)
{
    const int px = event.x;
    const int py = event.y;
    // The release is tested against areas of its own: at width 120 they cover x 20 to 69 and 70 to
    // 119, down to 4 pixels above the bottom.
    const auto halfWidth = static_cast<int> (static_cast<float> (getWidth() - 20) * 0.5f);
    const auto levelLeft = static_cast<int> (static_cast<float> (getWidth() - 20) * 0.5f + 20.0f);
    const auto barsBottom = static_cast<int> (getHeight() - 4.0);

    // The zone noted at the press has to match, so a press on one side released on the other
    // resets nothing.
    if (px >= 20 && py >= 0 && px < 20 + halfWidth && py < barsBottom && pressedZone == 1)
    {
        shortTermMax = bottomOfScale;
        pressedZone = 0;
    }
    else if (px >= levelLeft && py >= 0 && px < levelLeft + halfWidth && py < barsBottom && pressedZone == 2)
    {
        // Both channels are cleared together, whichever bar was clicked; the next tick raises them
        // again to the peaks it reads.
        peakMax[0] = peakMax[1] = bottomOfScale;
        pressedZone = 0;
    }
}

void QMMeteringView::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();

    g.fillAll (juce::Colours::white.withAlpha (0.07f));

    // At height 200 this is 196, and the bars get 172, from y 10 to 182. All three drawing calls
    // need the same bar height, or lines and labels would drift apart.
    const auto a = static_cast<int> (h - 4.0);
    const auto half = static_cast<int> (static_cast<float> (w - 40) * 0.5f);
    drawLoudnessBar (g, -6, 10, half, a - 24);
    drawLevelBars (g, static_cast<int> (static_cast<float> (w - 40) * 0.5f + 20.0f), 10, half, a - 24);
    drawScale (g, a - 24);
}

void QMMeteringView::drawBar (juce::Graphics& g, float fraction, int x, int barTop, int width, int barHeight)
{
    const int imageHeight = barImage.getHeight();
    // The source rows shrink with the bar, so the gradient is uncovered rather than squeezed and a
    // colour keeps its place on the scale. With an image 100 high, a fraction of 0.5 takes 40 rows
    // starting at row 40.
    const float sourceHeight = fraction * static_cast<float> (imageHeight) * imageShown;
    const auto sourceTop = static_cast<int> (static_cast<float> (imageHeight) * imageShown - sourceHeight);

    g.setColour (juce::Colours::white);
    // Set after the colour, because setColour would replace the opacity.
    g.setOpacity (barOpacity);
    // An empty bar, or an image without height, leaves no rows to draw.
    if (barHeight > 0 && static_cast<int> (sourceHeight) > 0)
        g.drawImage (barImage, x, barTop, width, barHeight, 0, sourceTop, barImage.getWidth(), static_cast<int> (sourceHeight));
}

void QMMeteringView::drawLoudnessBar (juce::Graphics& g, int x, int y, int w, int h)
{
    const float f = fractionOfScale (momentaryLoudness);
    const float top = (1.0f - f) * static_cast<float> (h);
    const int barX = x + w - 12;
    drawBar (g, f, barX, static_cast<int> (static_cast<float> (y) + top), 10, static_cast<int> (static_cast<float> (h) - top));

    g.setColour (juce::Colours::white.withAlpha (0.55f));
    g.drawHorizontalLine (levelLineY (shortTermMax, y, h), static_cast<float> (barX), static_cast<float> (barX + 10));

    if (auto* fonts = SharedFonts::get())
    {
        g.setColour (juce::Colours::white.withAlpha (0.5f));
        g.setFont (fonts->bodyFont (11.0f));
        // Turned about the middle of its bottom edge, the box becomes an upright strip 15 wide to
        // the left of that point.
        const juce::Rectangle<int> box (x + 4, static_cast<int> (y + h - 15 - 13), w, 15);
        drawUpwardText (g, "LUFS", box, static_cast<float> (box.getX()) + static_cast<float> (w) * 0.5f, static_cast<float> (box.getY() + 15));
    }
}

void QMMeteringView::drawLevelBars (juce::Graphics& g, int x, int y, int w, int h)
{
    const int n = numChannels;
    // With w at 40, two bars are 9 wide and start 16 apart; a single bar is 18 wide.
    const auto step = static_cast<float> (w / n - 4);
    const int barWidth = 18 / n;

    for (int ch = 0; ch < n; ++ch)
    {
        const float f = fractionOfScale (rmsLevel[ch]);
        const float top = (1.0f - f) * static_cast<float> (h);
        const float left = static_cast<float> (x) + static_cast<float> (ch) * step;
        drawBar (g, f, static_cast<int> (left), static_cast<int> (static_cast<float> (y) + top), barWidth, static_cast<int> (static_cast<float> (h) - top));

        // A peak that reached 0 dB keeps its line red until the maxima are reset.
        if (peakMax[ch] >= 0.0)
        {
            g.setColour (peakRed);
            g.setOpacity (0.65f);
        }
        else
        {
            g.setColour (juce::Colours::white);
            g.setOpacity (0.45f);
        }
        g.drawHorizontalLine (levelLineY (peakMax[ch], y, h), left, left + static_cast<float> (barWidth));
    }

    if (auto* fonts = SharedFonts::get())
    {
        g.setColour (juce::Colours::white.withAlpha (0.5f));
        g.setFont (fonts->bodyFont (11.0f));
        const juce::Rectangle<int> box (static_cast<int> (static_cast<float> (x) + step + 16.0f), h - 31, w, 30);
        drawUpwardText (g, "RMS", box, static_cast<float> (box.getX()) + static_cast<float> (w) * 0.5f, static_cast<float> (box.getY() + 30));
    }
}

void QMMeteringView::drawScale (juce::Graphics& g, int barHeight)
{
    const int w = getWidth();
    const auto a = static_cast<float> (barHeight);
    // Taken from the 55 used below it leaves 10, the y at which paint starts the bars.
    constexpr int labelOffset = 45;

    if (auto* fonts = SharedFonts::get())
    {
        // Twelve labels, one every 6 dB; those for 6 and 0 are red.
        for (int d = 6; d >= -60; d -= 6)
        {
            g.setColour (d >= 0 ? peakRed.withAlpha (0.4f) : juce::Colours::white.withAlpha (0.3f));
            // The box is 8 high and starts 3 pixels above the level's line, so the number is
            // roughly centred on it.
            const auto labelTop = static_cast<int> ((1.0f - fractionOfScale (d)) * a + 55.0f - labelOffset - 4.0f + 1.0f);
            g.setFont (fonts->bodyFont (8.0f));
            g.drawText (juce::String (d), juce::Rectangle<int> (-4, labelTop, w - 20, 8), juce::Justification::centredBottom, true);
        }
    }

    const float centre = static_cast<float> (w - 20) * 0.5f;
    const float loudnessEdge = centre - 14.0f;
    const float levelEdge = centre + 5.0f;

    g.setColour (juce::Colours::white.withAlpha (0.1f));
    if (barHeight + 10 > 10)
    {
        g.drawVerticalLine (static_cast<int> (loudnessEdge), 10.0f, a + 10.0f);
        g.drawVerticalLine (static_cast<int> (levelEdge), 10.0f, a + 10.0f);
    }

    // The 60 and 66 repeat the limits of the scale and have to change with bottomOfScale and
    // topOfScale. For a bar height of 172 the mark lies at y 25.
    const auto zeroDbY = static_cast<int> (a * (1.0f - 60.0f / 66.0f) + 55.0f - labelOffset);
    g.drawHorizontalLine (zeroDbY, loudnessEdge - 17.0f, loudnessEdge);
    g.drawHorizontalLine (zeroDbY, levelEdge, levelEdge + 31.0f);
}
