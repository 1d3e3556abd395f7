/*
 * Converts between decibels and gain, keeping zero and negatives from the logarithm.
 */
#include "Levels.h"

#include <cmath>

float dbToGain (float decibels)
{
    return std::exp (decibels * 0.115129255f);
}

float gainToDb (float gain)
{
    if (gain <= 0.00001f)
        return -100.0f;
    return 20.0f * std::log10 (gain);
}
