#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The widget pictures: each is embedded as "<name>_png" at single density and "<name>2x_png" at
// double density. Both draw operations draw a picture at its logical size, so a double-density
// picture on a high-density display covers the same area as the single-density one on a normal
// display. The display scale is read anew at each call (DisplayScale).

/** The picture of that base name at the density that suits the main display ("2x_png" when the
    scale is above 1); an empty image when there is no such resource. Decoded pictures are shared
    through the framework's image cache. */
juce::Image loadImage (const char* name);

/** Draws image with its centre at (centreX, centreY), at its logical size times scale, turned by
    rotation radians clockwise about its own centre. The opacity stays set on g afterwards. */
void drawImageCentred (juce::Graphics& g, const juce::Image& image, float centreX, float centreY,
                       float opacity, float scale, float rotation);

/** Draws image with its top-left corner at (x, y), at its logical size. The opacity stays set on
    g afterwards. */
void drawImageAtPoint (juce::Graphics& g, const juce::Image& image, int x, int y, float opacity);
