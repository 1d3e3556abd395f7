// Build tool: turns the readable global preset source into one state stream per preset. Each preset
// is set on a new processor and written by the processor's own state writer, so the built-in presets
// have exactly the form of a host state; every name, unit and range is checked against the
// processor's tables and the editor's catalogue, and every stream must restore to itself.
//
// Usage: GlobalPresetCompiler <global-presets.txt> <output folder>

#include "ChainIndices.h"
#include "GlobalPresetCatalogue.h"
#include "MasteringAudioProcessor.h"
#include "PresetSourceText.h"
#include "StagePresets.h"
#include "StateStream.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace
{
    using namespace PresetSourceText;

    /** The global parameters end with the bypass switches of stages 0 to 7; those before them
        (INPUT, OUTPUT, GAIN, BYPASS of everything) are set on a preset's "global" line. */
    constexpr int firstStageBypassIndex = HostParameterIndex::firstStageBypass;
    // Indices 0 to 3, since the assertion below fixes the first stage bypass at 12 - 8 = 4.
    constexpr int numGlobalLineParameters = firstStageBypassIndex;
    static_assert (firstStageBypassIndex == MasteringAudioProcessor::numGlobalParameters - MasteringAudioProcessor::numStages);

    /** The multiband compressor, the one stage with band switches. */
    constexpr int multibandStage = StageIndex::multibandCompressor;

    // A position in the preset catalogue; category 0, index 0 is the preset that takes no
    // settings.
    struct CatalogueEntry
    {
        int category = 0;
        int index = 0;
    };

    // Both names must match exactly, case included. The display name is compared only inside a
    // matching category, so two categories may use the same name.
    std::optional<CatalogueEntry> findEntry (std::string_view category, std::string_view displayName)
    {
        for (int c = 0; c < GlobalPresets::numCategories; ++c)
            if (GlobalPresets::globalPresetCategories[static_cast<size_t> (c)] == category)
                for (int i = 0; i < GlobalPresets::globalPresetCounts[static_cast<size_t> (c)]; ++i)
                    if (GlobalPresets::globalPresetDisplayNames[static_cast<size_t> (c)][static_cast<size_t> (i)] == displayName)
                        return CatalogueEntry { c, i };
        return std::nullopt;
    }

    // The suffix table is in stage order, so the position found is the stage index itself:
    // "msstereo" gives 3.
    std::optional<int> findStage (std::string_view suffix)
    {
        for (int s = 0; s < StagePresets::numStages; ++s)
            if (StagePresets::stageFileExtensions[static_cast<size_t> (s)] == suffix)
                return s;
        return std::nullopt;
    }

    // Any other spelling, such as "On" or "1", is an error rather than a silent "off"; name only
    // serves the message.
    bool parseSwitch (std::string_view word, std::string_view name)
    {
        if (word != "on" && word != "off")
            throw SourceError { "'" + std::string (name) + "' is 'on' or 'off'" };
        return word == "on";
    }

    /** "Name = value unit (remark)": the name and the value's words, remarks left out. */
    struct NamedValue
    {
        // A view, not a copy: the source text must outlive this object. The words below are copies
        // and do not depend on the constructor's local value.
        std::string_view name;
        std::vector<std::string> words;

        // Cuts at the first '=': "INPUT = -3 dB (remark)" gives the name "INPUT" and the words
        // "-3" and "dB".
        explicit NamedValue (std::string_view entry)
        {
            const auto equals = entry.find ('=');
            if (equals == std::string_view::npos)
                throw SourceError { "'" + std::string (entry) + "' has no '='" };
            name = trim (entry.substr (0, equals));
            const auto value = withoutRemarks (entry.substr (equals + 1));
            // The namespace is spelled out because the member words hides the function of the same
            // name here.
            for (auto word : PresetSourceText::words (value))
                words.emplace_back (word);
            // Remarks are already gone, so an entry with nothing but a remark after its '=' fails
            // here too.
            if (words.empty())
                throw SourceError { "no value for '" + std::string (name) + "'" };
        }

        /** The value as one switch word. */
        bool switchValue() const
        {
            if (words.size() != 1)
                throw SourceError { "'" + std::string (name) + "' is 'on' or 'off'" };
            return parseSwitch (words[0], name);
        }
    };

    /** One preset: a new processor that takes the source's settings and then writes its state. */
    class PresetBuilder
    {
    public:
        /** A line "global: INPUT = 0 dB, ..., ADD SOLO = off". */
        void addGlobalLine (std::string_view entries)
        {
            for (auto entry : split (entries, ','))
            {
                // ADD SOLO is a flag of the processor and no host parameter, so it has its own
                // branch and its own duplicate check. Other names are looked up among indices 0 to
                // 3 only, which makes "BYPASS" on this line mean the bypass of everything.
                const NamedValue setting (entry);
                if (setting.name == "ADD SOLO")
                {
                    once (addSoloGiven, setting.name);
                    processor.setAddSolo (setting.switchValue());
                }
                else if (const auto index = findHostParameter (setting.name, 0, numGlobalLineParameters))
                    setHostParameter (*index, setting);
                else
                    throw SourceError { "no global setting '" + std::string (setting.name) + "'" };
            }
        }

        /** A line "stage suffix: stage preset name, AMOUNT = value, BYPASS = on|off[, bands = ...]". */
        void addStageLine (int stageIndex, std::string_view text)
        {
            auto& given = stageGiven[static_cast<size_t> (stageIndex)];
            once (given, StagePresets::stageFileExtensions[static_cast<size_t> (stageIndex)]);

            const auto entries = split (text, ',');
            // The first entry is the preset's display name, so "Tighten bass" is accepted for the
            // multiband compressor and the file name "tighterbass" is not. The remaining entries
            // are name and value pairs.
            processor.loadStagePreset (stageIndex, findStagePreset (stageIndex, entries.front()));

            // The stage's host parameters: its amounts and its bypass switch.
            const int firstAmount = processor.getStageFirstAmountIndex (stageIndex);
            // The amounts are consecutive host parameters with an exclusive end; a stage without
            // amounts gives an empty range in which no name is found.
            const int endAmount = firstAmount + processor.getStageNumAmounts (stageIndex);
            // For the limiter, stage 5, this is 4 + 5 = 9. Searching just this one index ties
            // "BYPASS" to the stage of the line.
            const int bypassIndex = firstStageBypassIndex + stageIndex;
            for (auto entry = std::next (entries.begin()); entry != entries.end(); ++entry)
            {
                const NamedValue setting (*entry);
                // On any other stage "bands" goes on to the parameter searches like an ordinary
                // name.
                if (setting.name == "bands" && stageIndex == multibandStage)
                    setBands (setting);
                else if (const auto amount = findHostParameter (setting.name, firstAmount, endAmount))
                    setHostParameter (*amount, setting);
                else if (const auto bypass = findHostParameter (setting.name, bypassIndex, bypassIndex + 1))
                    setHostParameter (*bypass, setting);
                else
                    throw SourceError { "the stage has no setting '" + std::string (setting.name) + "'" };
            }
        }

        /** The preset's stream: groups A to E as the processor writes them. */
        std::vector<char> finish() const
        {
            juce::MemoryBlock state;
            processor.writeState (state);
            // Cuts groups F and G, the editor's values. What stays is 22 + 80 + 8 + 4 + 1 = 115
            // values of 4 bytes, or 460 bytes; the full state has 4 more values and 476 bytes.
            state.setSize (static_cast<size_t> (StateStream::globalPresetBytes));

            // Restored into a new instance, the stream must give back exactly itself.
            MasteringAudioProcessor restored;
            restored.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
            juce::MemoryBlock again;
            restored.writeState (again);
            // Only the first 460 bytes are compared, as the second state is written in full. A
            // value that reading cleans or rounds to other bits stops the build here.
            if (std::memcmp (again.getData(), state.getData(), state.getSize()) != 0)
                throw SourceError { "the written stream does not restore to itself" };

            const auto* bytes = static_cast<const char*> (state.getData());
            return { bytes, bytes + state.getSize() };
        }

    private:
        // The flags belong to the builder, so a setting may appear once in each preset, and the
        // next preset starts with all of them false.
        static void once (bool& given, std::string_view what)
        {
            if (given)
                throw SourceError { "'" + std::string (what) + "' given twice" };
            given = true;
        }

        // Searches first up to but not including end. The range matters because names repeat: host
        // parameters 3 to 11 are all called "BYPASS". The indices are not checked, so callers must
        // stay within the table.
        std::optional<int> findHostParameter (std::string_view name, int first, int end) const
        {
            const auto& specs = processor.getHostParameterSpecs();
            for (int i = first; i < end; ++i)
                if (specs[static_cast<size_t> (i)].name == name)
                    return i;
            return std::nullopt;
        }

        static int findStagePreset (int stageIndex, std::string_view displayName)
        {
            const auto stage = static_cast<size_t> (stageIndex);
            // The name rows have room for six entries, so the search stops at the stage's own
            // count; for the high-pass filter only slots 0 to 2 are presets.
            for (int p = 0; p < StagePresets::stagePresetCounts[stage]; ++p)
                if (StagePresets::stagePresetDisplayNames[stage][static_cast<size_t> (p)] == displayName)
                    return p;
            throw SourceError { "'" + std::string (displayName) + "' is not a preset of the "
                                + std::string (StagePresets::stageFileExtensions[stage]) + " stage" };
        }

        /** A value in the parameter's unit: on/off for a switch, percent for an amount ("%"), the
            table's unit otherwise; within the parameter's range. */
        void setHostParameter (int hostIndex, const NamedValue& setting)
        {
            const auto& tokens = setting.words;
            const auto& spec = processor.getHostParameterSpecs()[static_cast<size_t> (hostIndex)];
            const std::string name (spec.name);
            // Global and stage lines share this set, and it holds indices because names are not
            // unique. Repeating a setting is an error even with the same value.
            if (! givenHostParameters.insert (hostIndex).second)
                throw SourceError { "'" + name + "' given twice" };

            float real = 0.0f;
            if (spec.kind == ParameterSpec::switchValued)
                real = setting.switchValue() ? 1.0f : 0.0f;
            else
            {
                // The number and the unit must be two separate words, and the unit must match the
                // table exactly.
                if (tokens.size() != 2 || tokens[1] != spec.unit)
                    throw SourceError { "'" + name + "' takes a number and the unit '" + std::string (spec.unit) + "'" };
                const bool percent = spec.unit == "%";
                // Percent values are held as fractions: "50 %" becomes 0.5 and is compared with
                // limits that are fractions too. The error message multiplies the limits by 100
                // again.
                real = parseNumber (tokens[0]) / (percent ? 100.0f : 1.0f);

                const float lo = spec.toFloat (spec.minValue);
                const float hi = spec.toFloat (spec.maxValue);
                const float scale = percent ? 100.0f : 1.0f;
                // Written as a negated test so that a NaN, for which both comparisons are false,
                // is rejected as well.
                if (! (real >= lo && real <= hi))
                    throw SourceError { "'" + name + "' = " + tokens[0] + " " + tokens[1] + " outside "
                                        + juce::String (lo * scale).toStdString() + " to " + juce::String (hi * scale).toStdString() };
            }
            // Relies on the processor registering its parameters in host index order. The clamp
            // keeps rounding at the ends of the range from leaving 0..1.
            processor.getParameters()[hostIndex]->setValueNotifyingHost (std::clamp (spec.toNormalised (real), 0.0f, 1.0f));
        }

        /** "bands = on/on/off/on": which of the multiband compressor's four bands are heard. */
        void setBands (const NamedValue& setting)
        {
            once (bandsGiven, "bands");
            // The switches must form one word without blanks. "on / on / on / on" is several
            // words, gives an empty list and ends in the same error as a wrong number of switches.
            const auto parts = setting.words.size() == 1 ? split (setting.words[0], '/') : std::vector<std::string_view> {};
            if (parts.size() != MasteringAudioProcessor::numBands)
                throw SourceError { "'bands' takes four switches, as on/on/on/on" };
            for (int b = 0; b < MasteringAudioProcessor::numBands; ++b)
                processor.setBandEnabled (b, parseSwitch (parts[static_cast<size_t> (b)], "bands"));
        }

        // One instance per preset: no setting carries over, and whatever the source leaves out
        // keeps the value a new instance starts with.
        MasteringAudioProcessor processor;
        std::set<int> givenHostParameters;
        std::array<bool, StagePresets::numStages> stageGiven {};
        bool bandsGiven = false;
        bool addSoloGiven = false;
    };

    /** The source, preset by preset: a header line "resource: CATEGORY / Name -- intent" at the left
        margin, then the preset's indented settings lines. */
    class SourceCompiler
    {
    public:
        explicit SourceCompiler (std::string folder) : outputFolder (std::move (folder)) {}

        void addLine (std::string_view line)
        {
            // The trimmed text decides whether the line is blank or a '#' comment, but the
            // untrimmed line must be kept, as its first character tells a header from a settings
            // line.
            const auto text = trim (line);
            if (text.empty() || text.front() == '#')
                return;

            if (line.front() != ' ' && line.front() != '\t')
                return startPreset (text);

            if (builder == nullptr)
                throw SourceError { "a settings line before the first preset" };
            // The builder exists for this preset too, so it is still written and checked, just
            // without changes.
            if (isDefault)
                throw SourceError { "'Default' is what a new instance writes: it takes no settings" };

            // Only the first colon separates the key; later ones stay in the entries.
            const auto colon = text.find (':');
            if (colon == std::string_view::npos)
                throw SourceError { "expected 'global: ...' or 'stage: ...'" };
            const auto key = trim (text.substr (0, colon));
            const auto entries = trim (text.substr (colon + 1));
            if (key == "global")
                builder->addGlobalLine (entries);
            else if (const auto stage = findStage (key))
                builder->addStageLine (*stage, entries);
            else
                throw SourceError { "'" + std::string (key) + "' is neither 'global' nor a stage (hpfilter, precomp, ...)" };
        }

        /** Writes the last preset and checks that the catalogue is complete. */
        void finish()
        {
            // Presets are otherwise written when the next header arrives, and the last one has
            // none after it. The completeness check follows, so when an entry is missing the
            // presets that were given are already written.
            finishPreset();
            for (int c = 0; c < GlobalPresets::numCategories; ++c)
                for (int i = 0; i < GlobalPresets::globalPresetCounts[static_cast<size_t> (c)]; ++i)
                    if (! found.contains ({ c, i }))
                        throw SourceError { "no preset for '" + GlobalPresets::resourceName (c, i) + "'" };
        }

    private:
        void startPreset (std::string_view text)
        {
            // Must come first: builder, resourceName and isDefault still describe the previous
            // preset until it is written.
            finishPreset();

            const auto colon = text.find (':');
            const auto slash = text.find (" / ");
            const auto dashes = text.find (" -- ");
            // The order is checked as well as the presence, since the lengths computed below would
            // wrap around if a separator came too early.
            if (colon == std::string_view::npos || slash == std::string_view::npos || dashes == std::string_view::npos
                || ! (colon < slash && slash < dashes))
                throw SourceError { "expected 'resource: CATEGORY / Name -- intent'" };
            if (trim (text.substr (dashes + 4)).empty())
                throw SourceError { "no intent after '--'" };

            const auto name = trim (text.substr (0, colon));
            const auto category = trim (text.substr (colon + 1, slash - colon - 1));
            // Skips the three characters of " / ". In "r: POP / Warm -- x" the slash match is at 6
            // and the dashes at 13, so the name starts at 9 and has 13 - 6 - 3 = 4 characters.
            const auto displayName = trim (text.substr (slash + 3, dashes - slash - 3));
            const auto entry = findEntry (category, displayName);
            if (! entry)
                throw SourceError { "'" + std::string (category) + " / " + std::string (displayName) + "' is not in the catalogue" };
            const auto expected = GlobalPresets::resourceName (entry->category, entry->index);
            // The category and display name already determine the resource, so the name in the
            // source is only a cross-check and never chooses the output file.
            if (name != expected)
                throw SourceError { "the resource of '" + std::string (displayName) + "' is '" + expected + "'" };
            if (! found.insert ({ entry->category, entry->index }).second)
                throw SourceError { "'" + expected + "' given twice" };

            // Reached only when every check has passed. A rejected header leaves builder empty, so
            // no file is written for it.
            resourceName = expected;
            isDefault = entry->category == 0 && entry->index == 0;
            builder = std::make_unique<PresetBuilder>();
        }

        void finishPreset()
        {
            // True at the first header, when there is no preset to write yet.
            if (builder == nullptr)
                return;
            try
            {
                writeIfChanged (outputFolder + "/" + resourceName, builder->finish());
            }
            catch (const SourceError& error)
            {
                // The error surfaces only at the next header or at the end of the source, so the
                // message has to name the preset it belongs to.
                throw SourceError { "'" + resourceName + "': " + error.message };
            }
            builder.reset();
        }

        std::string outputFolder;
        // Category and index of each accepted header; it serves both the duplicate check and the
        // final completeness check.
        std::set<std::pair<int, int>> found;
        // Empty before the first header and after a preset is written. Held by pointer because
        // each preset needs a new builder and the processor inside cannot be copied.
        std::unique_ptr<PresetBuilder> builder;
        std::string resourceName;
        bool isDefault = false;
    };
}

int main (int argc, char** argv)
{
    // The processor expects the framework's message loop, as in a host.
    const juce::ScopedJuceInitialiser_GUI juce;
    // The initialiser above is a named local, so it outlives this call and the processors created
    // in it; an unnamed temporary would shut the framework down before the work began.
    return compileSource<SourceCompiler> (argc, argv, "global-presets.txt");
}
