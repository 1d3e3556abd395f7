// Build tool: turns the readable stage preset source into one stage settings data file per preset.
// Every name, unit and range is checked against the stage's own parameter table, so a preset that
// does not fit its stage fails the build instead of loading wrong values.
//
// Usage: StagePresetCompiler <stage-presets.txt> <output folder>

#include "Compressor.h"
#include "Distortion.h"
#include "FourBandEQ.h"
#include "HPFilter.h"
#include "Limiter.h"
#include "MSStereo.h"
#include "MultibandCompressor.h"
#include "PresetSourceText.h"
#include "StagePresets.h"
#include "StageSettingsData.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace
{
    using namespace PresetSourceText;

    /** One stage of the chain with its parameter table, as the presets of its stage index see it. */
    std::unique_ptr<DSPModule> makeStage (int stageIndex)
    {
        // Stages 1 and 7 are both a Compressor, so their presets are checked against the same
        // parameter table. An index outside 0 to 7 gives null, and addLine dereferences the stored
        // pointer without a check, so a stage added to StagePresets needs its case here too.
        switch (stageIndex)
        {
            case 0: return std::make_unique<HPFilter>();
            case 1: return std::make_unique<Compressor>();
            case 2: return std::make_unique<MultibandCompressor>();
            case 3: return std::make_unique<MSStereo>();
            case 4: return std::make_unique<FourBandEQ>();
            case 5: return std::make_unique<Limiter>();
            case 6: return std::make_unique<Distortion>();
            case 7: return std::make_unique<Compressor>();
            default: return nullptr;
        }
    }

    // Linear search by exact, case-sensitive name. The index returned is also the position of the
    // value in the settings data.
    std::optional<int> findParameter (const DSPModule& stage, std::string_view name)
    {
        for (int i = 0; i < stage.getNumParameters(); ++i)
            if (stage.getParameterSpec (i).name == name)
                return i;
        return std::nullopt;
    }

    /** The settings data of one preset line's values. */
    class PresetBuilder
    {
    public:
        // Keeps only a reference, so the stage must outlive the builder. The initialisers build on
        // one another: values is sized from stage, and given from values.
        explicit PresetBuilder (const DSPModule& stageToFill)
            : stage (stageToFill), values (static_cast<size_t> (stage.getNumParameters())), given (values.size(), false)
        {
        }

        // Takes one "name = value" entry through parsing to storage: the name picks the target
        // parameters, parseValues turns the text into one normalised value per target, and set
        // stores them. Remarks in parentheses are dropped from the value only, never from the
        // name.
        void addEntry (std::string_view entry)
        {
            const auto equals = entry.find ('=');
            if (equals == std::string_view::npos)
                throw SourceError { "'" + std::string (entry) + "' has no '='" };

            const auto name = trim (entry.substr (0, equals));
            const std::string valueText = withoutRemarks (entry.substr (equals + 1));
            const auto tokens = words (valueText);
            if (tokens.empty())
                throw SourceError { "no value for '" + std::string (name) + "'" };

            // This name is reserved and handled before the parameter lookup. Its bytes bypass the
            // given flags, so a second such entry appends instead of failing.
            if (name == "trailing bytes")
                return addTrailingBytes (tokens);

            // The exact name wins; only without a match is it tried with each band prefix. "Gain"
            // on a stage that has "B1 Gain" to "B4 Gain" yields four targets in band order, which
            // is also the order of slash-separated values. Bands the stage lacks are skipped.
            std::vector<int> targets;
            if (const auto index = findParameter (stage, name))
                targets.push_back (*index);
            else
                for (const char* band : { "B1 ", "B2 ", "B3 ", "B4 " })
                    if (const auto bandIndex = findParameter (stage, band + std::string (name)))
                        targets.push_back (*bandIndex);

            if (targets.empty())
                throw SourceError { "the stage has no parameter '" + std::string (name) + "'" };

            const auto normalised = parseValues (name, tokens, targets);
            for (size_t k = 0; k < targets.size(); ++k)
                set (targets[k], normalised[k]);
        }

        // Values come out in parameter index order whatever the order of the entries, followed
        // directly by the trailing bytes. The first parameter without a value throws, so an
        // initial 0 can't end up in the data unnoticed.
        std::vector<unsigned char> finish() const
        {
            for (size_t i = 0; i < given.size(); ++i)
                if (! given[i])
                    throw SourceError { "no value for '" + std::string (stage.getParameterSpec (static_cast<int> (i)).name) + "'" };

            std::vector<unsigned char> data (values.size() * StageSettingsData::bytesPerValue);
            for (size_t i = 0; i < values.size(); ++i)
                StageSettingsData::writeValue (data.data(), static_cast<int> (i), values[i]);
            data.insert (data.end(), trailingBytes.begin(), trailingBytes.end());
            return data;
        }

    private:
        /** Normalised values for the targets: one per target, or one value shared by all bands. */
        std::vector<float> parseValues (std::string_view writtenName, const std::vector<std::string_view>& tokens,
                                        const std::vector<int>& targets) const
        {
            // The first target's unit stands for all of them, while ranges are checked per target
            // further down. Targets must not be empty, which addEntry ensures before calling.
            const auto spec = stage.getParameterSpec (targets.front());
            const std::string name (writtenName);

            // Skips the unit and the parameter's own range: "normalised 0.25" is stored as 0.25.
            // Shared band names are refused here unless they match a single parameter.
            if (tokens[0] == "normalised")
            {
                if (tokens.size() != 2 || targets.size() != 1)
                    throw SourceError { "'normalised' takes one value, for one parameter ('" + name + "')" };
                const float value = parseNumber (tokens[1]);
                // Written as a negated "inside" test so that NaN, which parseNumber can accept, is
                // rejected too; every comparison with NaN is false.
                if (! (value >= 0.0f && value <= 1.0f))
                    throw SourceError { "normalised value of '" + name + "' outside 0 to 1" };
                return { value };
            }

            std::vector<float> reals;
            // These become the real values 1 and 0 and still go through the sharing and range
            // checks below.
            if (tokens[0] == "on" || tokens[0] == "off")
            {
                if (tokens.size() != 1)
                    throw SourceError { "'on' and 'off' take no unit ('" + name + "')" };
                reals.push_back (tokens[0] == "on" ? 1.0f : 0.0f);
            }
            else
            {
                if (tokens.size() > 2)
                    throw SourceError { "too many words in the value of '" + name + "'" };
                // The unit may be left out, but a written one must match exactly and stand apart
                // from the number: "3dB" is a single token and fails in parseNumber.
                if (tokens.size() == 2 && tokens[1] != spec.unit)
                    throw SourceError { "unit of '" + name + "' is '" + std::string (spec.unit) + "', not '" + std::string (tokens[1]) + "'" };
                // Band values must be written without blanks, as in "1/2/3/4"; "1 / 2" would
                // already be three tokens. An empty part, as in "1//2", fails in parseNumber.
                for (auto part : split (tokens[0], '/'))
                    reals.push_back (parseNumber (part));
            }

            // One value spreads to all targets: "3" for four bands becomes 3, 3, 3, 3. Any other
            // count must match exactly, so "1/2/3" for four bands throws.
            if (reals.size() == 1)
                reals.resize (targets.size(), reals.front());
            if (reals.size() != targets.size())
                throw SourceError { "'" + name + "' needs one value or " + std::to_string (targets.size()) };

            std::vector<float> normalised;
            for (size_t k = 0; k < targets.size(); ++k)
            {
                // Each target's own spec supplies the limits and the conversion, since bands may
                // differ in range.
                const auto target = stage.getParameterSpec (targets[k]);
                const float lo = target.toFloat (target.minValue);
                const float hi = target.toFloat (target.maxValue);
                if (! (reals[k] >= lo && reals[k] <= hi))
                    throw SourceError { "'" + std::string (target.name) + "' = " + std::to_string (reals[k]) + " outside "
                                        + std::to_string (lo) + " to " + std::to_string (hi) };
                // The real value is already in range; the clamp keeps rounding in the conversion
                // from leaving 0 to 1 at the ends.
                normalised.push_back (std::clamp (target.toNormalised (reals[k]), 0.0f, 1.0f));
            }
            return normalised;
        }

        void addTrailingBytes (const std::vector<std::string_view>& tokens)
        {
            for (auto token : tokens)
            {
                const float value = parseNumber (token);
                // The range test has to come first, because converting a float that int can't hold
                // is undefined. The second half rejects fractions: 2.5 becomes 2 and no longer
                // compares equal.
                if (! (value >= 0.0f && value <= 255.0f) || value != static_cast<float> (static_cast<int> (value)))
                    throw SourceError { "trailing byte '" + std::string (token) + "' is not 0 to 255" };
                trailingBytes.push_back (static_cast<unsigned char> (value));
            }
        }

        // Duplicates are caught by index, not by written name, so "B1 Gain" followed by a shared
        // "Gain" also throws.
        void set (int index, float normalised)
        {
            const auto i = static_cast<size_t> (index);
            if (given[i])
                throw SourceError { "'" + std::string (stage.getParameterSpec (index).name) + "' given twice" };
            values[i] = normalised;
            given[i] = true;
        }

        // Members are initialised in this order, and the constructor depends on stage coming
        // before values and values before given.
        const DSPModule& stage;
        std::vector<float> values;
        // Kept apart from values because 0 is a valid setting and can't mark a missing one.
        std::vector<bool> given;
        std::vector<unsigned char> trailingBytes;
    };

    // A preset's place in the StagePresets tables; the two indices also address SourceCompiler's
    // stages and found arrays.
    struct PresetLocation
    {
        int stageIndex = -1;
        int presetIndex = -1;
    };

    // Rebuilds the resource name of every table slot until one equals the text, so the source can
    // only name presets the tables contain.
    std::optional<PresetLocation> findPreset (std::string_view resourceName)
    {
        for (int s = 0; s < StagePresets::numStages; ++s)
            for (int p = 0; p < StagePresets::stagePresetCounts[static_cast<size_t> (s)]; ++p)
                if (StagePresets::resourceName (s, p) == resourceName)
                    return PresetLocation { s, p };
        return std::nullopt;
    }

    /** The source, one preset a line: "resource: values -- intent". */
    class SourceCompiler
    {
    public:
        // Builds each stage once and reuses it for all lines; the builders only read its parameter
        // table.
        explicit SourceCompiler (std::string folder) : outputFolder (std::move (folder))
        {
            for (int s = 0; s < StagePresets::numStages; ++s)
                stages[static_cast<size_t> (s)] = makeStage (s);
        }

        // Compiles one line completely, up to writing its file. A fault in a later line therefore
        // leaves the files of earlier lines in place, although the run fails.
        void addLine (std::string_view line)
        {
            const auto text = trim (line);
            if (text.empty() || text.front() == '#')
                return;

            // The first colon ends the name and the first " -- " ends the values, so the intent
            // may contain both. A colon found only after the dashes doesn't count.
            const auto colon = text.find (':');
            const auto dashes = text.find (" -- ");
            if (colon == std::string_view::npos || dashes == std::string_view::npos || dashes < colon)
                throw SourceError { "expected 'resource: values -- intent'" };
            if (trim (text.substr (dashes + 4)).empty())
                throw SourceError { "no intent after '--'" };

            const auto name = trim (text.substr (0, colon));
            const auto location = findPreset (name);
            if (! location)
                throw SourceError { "'" + std::string (name) + "' is not a stage preset of the processor's tables" };

            auto& seen = found[static_cast<size_t> (location->stageIndex)][static_cast<size_t> (location->presetIndex)];
            if (seen)
                throw SourceError { "'" + std::string (name) + "' given twice" };
            seen = true;

            PresetBuilder builder (*stages[static_cast<size_t> (location->stageIndex)]);
            // Commas split the entries before remarks are removed, so a comma inside parentheses
            // cuts the remark in two and fails as unclosed.
            for (auto entry : split (text.substr (colon + 1, dashes - colon - 1), ','))
                builder.addEntry (entry);

            writeIfChanged (outputFolder + "/" + std::string (name), builder.finish());
        }

        /** Checks that every stage preset has its line. */
        void finish() const
        {
            // Only meaningful after the last line. It stops at the first preset without a line, in
            // stage order.
            for (int s = 0; s < StagePresets::numStages; ++s)
                for (int p = 0; p < StagePresets::stagePresetCounts[static_cast<size_t> (s)]; ++p)
                    if (! found[static_cast<size_t> (s)][static_cast<size_t> (p)])
                        throw SourceError { "no line for '" + StagePresets::resourceName (s, p) + "'" };
        }

    private:
        std::string outputFolder;
        std::array<std::unique_ptr<DSPModule>, StagePresets::numStages> stages;
        // Starts all false. Rows are as wide as the largest stage allows, and finish reads each
        // only up to that stage's preset count.
        std::array<std::array<bool, StagePresets::maxPresetsPerStage>, StagePresets::numStages> found {};
    };
}

// Exits with 0 on success, 1 when the source can't be opened or has a fault, and 2 for a wrong
// number of arguments.
int main (int argc, char** argv)
{
    return compileSource<SourceCompiler> (argc, argv, "stage-presets.txt");
}
