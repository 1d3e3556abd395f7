#pragma once

#include "ParameterSpec.h"

#include <cstddef>
#include <string>

/** The integer nearest to value, halves away from zero (2.5 gives 3, -2.5 gives -3). */
long nearestInteger (float value);

/** The value name that a two-state or integer-valued real value shows: the nearest integer,
    clamped to the names that exist: a value outside the bounds names the nearest end instead of
    reading past the list, and not-a-number names the first. 0 for a record without names. */
std::size_t valueNameIndex (const ParameterSpec& spec, float realValue);

/** A parameter's real value as the editor shows it: a value name, a whole number of "ms" or "%",
    or two decimals, a blank and the unit (the blank also when the unit is empty). */
std::string formatParameterValue (const ParameterSpec& spec, float realValue);

/** The parameter's name, ": " and its formatted value ("INPUT: 0.00 dB"). */
std::string formatParameterLabel (const ParameterSpec& spec, float realValue);
