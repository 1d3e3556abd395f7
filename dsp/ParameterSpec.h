#pragma once

#include <bit>
#include <cstdint>
#include <span>
#include <string_view>

/** One 32-bit bound of a parameter: a float for continuous parameters, an int32 otherwise. */
struct ParameterBound
{
    std::int32_t bits = 0;

    static constexpr ParameterBound real (float value) { return { std::bit_cast<std::int32_t> (value) }; }
    static constexpr ParameterBound integer (std::int32_t value) { return { value }; }
};

/** The constant description of one parameter: host parameters, stage amounts and stage parameters alike. */
struct ParameterSpec
{
    static constexpr std::int32_t continuous = 0;
    static constexpr std::int32_t integerValued = 1;
    static constexpr std::int32_t switchValued = 2;

    std::int32_t index = 0;
    std::int32_t kind = continuous;
    ParameterBound minValue;
    ParameterBound maxValue;
    ParameterBound defaultValue;
    std::string_view name;
    std::string_view unit;
    std::string_view helpText;
    std::span<const std::string_view> valueNames; // empty for continuous parameters

    /** A bound as a float: the float itself for kind 0, the integer converted otherwise. */
    constexpr float toFloat (ParameterBound bound) const
    {
        return kind == continuous ? std::bit_cast<float> (bound.bits) : static_cast<float> (bound.bits);
    }

    /** lo + normalised x (hi - lo), unclamped. */
    constexpr float toReal (float normalised) const
    {
        const float lo = toFloat (minValue);
        const float hi = toFloat (maxValue);
        return lo + normalised * (hi - lo);
    }

    /** (real - lo) / (hi - lo), unclamped. */
    constexpr float toNormalised (float real) const
    {
        const float lo = toFloat (minValue);
        const float hi = toFloat (maxValue);
        return (real - lo) / (hi - lo);
    }

    /** The default real value as a normalised value. */
    constexpr float normalisedDefault() const { return toNormalised (toFloat (defaultValue)); }
};

/** A continuous (kind 0) record, the form of every stage table. */
constexpr ParameterSpec continuousSpec (std::int32_t index, std::string_view name, std::string_view unit,
                                        float minValue, float maxValue, float defaultValue,
                                        std::string_view helpText = {})
{
    return { index, ParameterSpec::continuous,
             ParameterBound::real (minValue), ParameterBound::real (maxValue), ParameterBound::real (defaultValue),
             name, unit, helpText, {} };
}
