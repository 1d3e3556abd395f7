/*
 * Looks up embedded pictures and draws them at logical size. Both draw operations divide pixel
 * sizes by the display scale, which matches the density that loadImage picks. They set the opacity
 * before they test the image, so it stays on g even when nothing is drawn.
 */
#include "WidgetImages.h"

#include "DisplayScale.h"

#include "BinaryData.h"

juce::Image loadImage (const char* name)
{
    const auto resourceName = juce::String (name) + (DisplayScale::ofMainDisplay() > 1.0f ? "2x_png" : "_png");
    int size = 0;
    const auto* data = BinaryData::getNamedResource (resourceName.toRawUTF8(), size);
    // No resource, no picture: the cache would key an empty image by a null address.
    if (data == nullptr || size <= 0)
        return {};
    return juce::ImageCache::getFromMemory (data, size);
}

void drawImageCentred (juce::Graphics& g, const juce::Image& image, float centreX, float centreY,
                       float opacity, float scale, float rotation)
{
    g.setOpacity (opacity);
    if (! image.isValid())
        return;

    const auto width = (float) image.getWidth();
    const auto height = (float) image.getHeight();
    // Picture pixels per logical unit: a 100-pixel picture at display scale 2 and scale 1 covers
    // 50 units. The division means scale must not be zero.
    const float pixelsPerLogical = DisplayScale::ofMainDisplay() * (1.0f / scale);

    if (pixelsPerLogical == 1.0f && rotation == 0.0f)
    {
        // Unscaled and unturned, the corner is cut to whole coordinates: a 25-wide picture centred
        // at 50 starts at 37, not 37.5.
        g.drawImageAt (image, (int) (centreX - width * 0.5f), (int) (centreY - height * 0.5f));
        return;
    }

    const auto logicalWidth = width / pixelsPerLogical;
    const auto logicalHeight = height / pixelsPerLogical;
    // The order matters: the turn is about the centre in picture pixels, then comes the shrink to
    // logical size, then the move. Moving before scaling would scale the offset too.
    const auto transform = juce::AffineTransform::rotation (rotation, width / 2.0f, height / 2.0f)
                               .scaled (logicalWidth / width, logicalHeight / height)
                               .translated (centreX - logicalWidth / 2.0f, centreY - logicalHeight / 2.0f);
    g.drawImageTransformed (image, transform);
}

void drawImageAtPoint (juce::Graphics& g, const juce::Image& image, int x, int y, float opacity)
{
    g.setOpacity (opacity);
    if (! image.isValid())
        return;

    const auto width = image.getWidth();
    const auto height = image.getHeight();
    const auto displayScale = DisplayScale::ofMainDisplay();

    // The logical size is cut to whole units, so 101 pixels at scale 2 give 50.
    if (displayScale > 1.0f)
        g.drawImage (image, x, y, (int) ((float) width / displayScale), (int) ((float) height / displayScale),
                     0, 0, width, height);
    else
        g.drawImageAt (image, x, y);
}
