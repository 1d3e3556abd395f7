#pragma once

#include <algorithm>
#include <cmath>

/** The state stream: consecutive little-endian 4-byte values with no header. Groups in order:
    A the 22 host parameters, B the 80 stage parameters (both normalised float32), C the eight stage
    preset indices, D the four band switches, E add solo, F the global preset category, index and
    modified mark, G the small-window switch (int32; switches 0 or 1). */
namespace StateStream
{
    /** Groups A to E: the form of the built-in global presets. */
    inline constexpr int globalPresetBytes = 460;
    /** Groups A to G: the host state. */
    inline constexpr int hostStateBytes = 476;

    /** A normalised value read from a stream, which may come from anywhere: a non-finite value
        becomes fallback, any other is clamped to 0..1. */
    inline float cleanNormalised (float value, float fallback)
    {
        return std::isfinite (value) ? std::clamp (value, 0.0f, 1.0f) : fallback;
    }
}
