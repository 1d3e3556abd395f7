#pragma once

/** Decibels to gain as the chain and the editor compute it: exp(dB x ln 10 / 20), in float. */
float dbToGain (float decibels);

/** Gain to decibels; -100 for a gain of at most 0.00001. */
float gainToDb (float gain);
