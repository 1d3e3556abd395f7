/*
 * Turns a parameter's real value into the text the editor shows. A label is the name plus the
 * formatted value, and the record's kind, names and unit decide the format.
 */
#include "ParameterFormatting.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

long nearestInteger (float value)
{
    return std::lround (value);
}

std::size_t valueNameIndex (const ParameterSpec& spec, float realValue)
{
    // An empty list would make size() - 1 wrap around, and std::clamp passes not-a-number on to
    // the rounding.
    if (spec.valueNames.empty() || std::isnan (realValue))
        return 0;
    // Clamped before rounding: the rounding of a value beyond the integers' range is unspecified.
    const auto last = static_cast<float> (spec.valueNames.size() - 1);
    // With three names, 7.4 is clamped to 2 and takes the last name.
    return static_cast<std::size_t> (nearestInteger (std::clamp (realValue, 0.0f, last)));
}

std::string formatParameterValue (const ParameterSpec& spec, float realValue)
{
    if (spec.kind == ParameterSpec::integerValued || spec.kind == ParameterSpec::switchValued)
    {
        if (! spec.valueNames.empty())
            return std::string (spec.valueNames[valueNameIndex (spec, realValue)]);
        return std::to_string (nearestInteger (realValue));
    }

    if (spec.unit == "ms")
        return std::to_string (nearestInteger (realValue)) + " ms";

    // Percentages are held as fractions: 0.256 becomes 25.6 and shows as "26%".
    if (spec.unit == "%")
        return std::to_string (nearestInteger (realValue * 100.0f)) + "%";

    char digits[64];
    std::snprintf (digits, sizeof (digits), "%.2f", static_cast<double> (realValue));
    return std::string (digits) + " " + std::string (spec.unit);
}

std::string formatParameterLabel (const ParameterSpec& spec, float realValue)
{
    return std::string (spec.name) + ": " + formatParameterValue (spec, realValue);
}
