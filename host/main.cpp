// vellum_host: masters a WAV (or a built-in demo piece) through a VST3 plug-in and prints the
// input's and the output's peak and loudness.
//
//   vellum_host <plugin.vst3> [--input in.wav] [--output out.wav] [--demo-input demo.wav]
//               [--global-preset NAME] [--set INDEX=VALUE]... [--block FRAMES] [--list]
//
// --global-preset applies the built-in global preset shown as NAME ("Gentle Master") before
// processing, as the plug-in's preset browser does; --set then gives host parameter INDEX the
// normalised VALUE (0 to 1); --list prints the plug-in's parameters and the global presets and
// exits; --demo-input writes the demo piece when no input is given.

#include "DemoSignal.h"
#include "GlobalPresetLoading.h"
#include "LevelReport.h"
#include "OfflineRender.h"
#include "PluginLoading.h"
#include "WavFiles.h"

#include <iostream>

namespace
{
    // What the command line asked for. A default-constructed File or an empty globalPreset means
    // the option was not given, and parse and run test for exactly that.
    struct Options
    {
        juce::File plugin;
        juce::File input;
        juce::File output;
        juce::File demoInput;
        juce::String globalPreset;
        // Kept in command-line order: when an index is set twice, the later value wins.
        juce::Array<std::pair<int, float>> parameterValues;
        int blockSize = 512;
        bool list = false;
    };

    // Also the rate at which --list prepares the plug-in when no --input brings another.
    constexpr double demoSampleRate = 44100.0;
    constexpr double demoSeconds = 6.0;

    // Walks the arguments once, stepping i past the value an option takes, then checks the result
    // as a whole, so options may come in any order. The return value is read from error, which
    // must therefore be empty on entry.
    bool parse (const juce::StringArray& args, Options& options, juce::String& error)
    {
        // Resolves a relative path against the working directory; an absolute one is kept.
        const auto file = [] (const juce::String& path) { return juce::File::getCurrentWorkingDirectory().getChildFile (path); };
        for (int i = 0; i < args.size(); ++i)
        {
            const auto& arg = args[i];
            // An option that needs a value but ends the line matches no branch below and falls
            // through to the error.
            const bool hasValue = i + 1 < args.size();
            if (arg == "--list")
                options.list = true;
            else if (arg == "--input" && hasValue)
                options.input = file (args[++i]);
            else if (arg == "--output" && hasValue)
                options.output = file (args[++i]);
            else if (arg == "--demo-input" && hasValue)
                options.demoInput = file (args[++i]);
            else if (arg == "--global-preset" && hasValue)
                options.globalPreset = args[++i];
            else if (arg == "--block" && hasValue)
                options.blockSize = args[++i].getIntValue();
            else if (arg == "--set" && hasValue && args[i + 1].contains ("="))
            {
                // Splits at the first equals sign: 12=0.5 becomes index 12 and value 0.5. Whether
                // the index exists is checked in run, once the plug-in is loaded.
                const auto setting = args[++i];
                options.parameterValues.add ({ setting.upToFirstOccurrenceOf ("=", false, false).getIntValue(),
                                               setting.fromFirstOccurrenceOf ("=", false, false).getFloatValue() });
            }
            else if (! arg.startsWith ("--") && options.plugin == juce::File())
                options.plugin = file (arg);
            else
            {
                error = "unknown or incomplete argument: " + arg;
                return false;
            }
        }
        // Only the first failure is reported. A --block value such as abc reads as 0 and is
        // refused here too.
        if (options.plugin == juce::File())
            error = "no plug-in given";
        else if (options.globalPreset.isNotEmpty() && ! GlobalPresetLoading::find (options.globalPreset))
            error = "no global preset \"" + options.globalPreset + "\"; the global presets are: "
                  + GlobalPresetLoading::displayNames().joinIntoString (", ");
        else if (options.blockSize < 1)
            error = "the block size must be at least 1";
        return error.isEmpty();
    }

    /** The parameters and the latency the plug-in reports once prepared at the rate it would run. */
    void listParameters (juce::AudioPluginInstance& plugin, double sampleRate, int blockSize)
    {
        // Needed for the latency alone; the names and defaults are read after the release.
        PluginLoading::prepareToPlay (plugin, sampleRate, blockSize);
        std::cout << plugin.getName() << ": " << plugin.getParameters().size() << " parameters, latency "
                  << plugin.getLatencySamples() << " samples at " << sampleRate << " Hz\n";
        plugin.releaseResources();
        for (auto* parameter : plugin.getParameters())
            std::cout << "  " << parameter->getParameterIndex() << "  " << parameter->getName (64)
                      << "  default " << parameter->getDefaultValue() << "\n";
        std::cout << "global presets (--global-preset NAME):\n";
        for (const auto& name : GlobalPresetLoading::displayNames())
            std::cout << "  " << name << "\n";
    }

    // Returns the exit code: 2 for a bad command line, 1 for a failure after that, 0 for success.
    // The input is obtained before the plug-in because its sample rate decides the rate the
    // plug-in is created and run at.
    int run (const juce::StringArray& args)
    {
        Options options;
        juce::String error;
        if (! parse (args, options, error))
        {
            std::cerr << "vellum_host: " << error << "\nusage: vellum_host <plugin.vst3> [--input in.wav] [--output out.wav]"
                         " [--demo-input demo.wav] [--global-preset NAME] [--set INDEX=VALUE]... [--block FRAMES] [--list]\n";
            return 2;
        }

        juce::AudioBuffer<float> input;
        double sampleRate = demoSampleRate;
        if (options.input != juce::File())
        {
            if (! WavFiles::read (options.input, input, sampleRate, error))
            {
                std::cerr << "vellum_host: " << error << "\n";
                return 1;
            }
            // render has one bus layout for mono and uses stereo for any other count, so more than
            // two channels must be stopped here.
            if (input.getNumChannels() < 1 || input.getNumChannels() > 2)
            {
                std::cerr << "vellum_host: the plug-in takes mono or stereo, not " << input.getNumChannels() << " channels\n";
                return 1;
            }
        }
        else
        {
            input = DemoSignal::make (sampleRate, demoSeconds);
            if (options.demoInput != juce::File() && ! WavFiles::write (options.demoInput, input, sampleRate, error))
            {
                std::cerr << "vellum_host: " << error << "\n";
                return 1;
            }
        }

        auto plugin = PluginLoading::loadVst3 (options.plugin, sampleRate, options.blockSize, error);
        if (plugin == nullptr)
        {
            std::cerr << "vellum_host: " << error << "\n";
            return 1;
        }

        // Leaves before a preset or setting is applied and before any audio is processed.
        if (options.list)
        {
            listParameters (*plugin, sampleRate, options.blockSize);
            return 0;
        }

        // parse has refused unknown names, so finding nothing here means that no preset was asked
        // for. The preset goes in first because its state would overwrite values set before it.
        if (const auto preset = GlobalPresetLoading::find (options.globalPreset))
            GlobalPresetLoading::apply (*plugin, *preset);

        const auto& parameters = plugin->getParameters();
        for (const auto& [index, value] : options.parameterValues)
        {
            // Valid indices run from 0 to size - 1; the first bad one ends the run before anything
            // is rendered.
            if (! juce::isPositiveAndBelow (index, parameters.size()))
            {
                std::cerr << "vellum_host: no parameter " << index << "\n";
                return 1;
            }
            // Out-of-range values are clamped: 1.5 becomes 1.
            parameters[index]->setValue (juce::jlimit (0.0f, 1.0f, value));
        }

        const auto output = OfflineRender::render (*plugin, input, sampleRate, options.blockSize);

        if (options.globalPreset.isNotEmpty())
            std::cout << "global preset: " << options.globalPreset << "\n";
        // getLatencySamples returns a stored figure, which can still be read although render has
        // released the plug-in.
        std::cout << plugin->getName() << " at " << sampleRate << " Hz, latency " << plugin->getLatencySamples()
                  << " samples (compensated)\n"
                  << "input:  " << LevelReport::measure (input, sampleRate).toString() << "\n"
                  << "output: " << LevelReport::measure (output, sampleRate).toString() << "\n";

        // Comes after the report, so the measurements are printed even when the file cannot be
        // written.
        if (options.output != juce::File())
        {
            if (! WavFiles::write (options.output, output, sampleRate, error))
            {
                std::cerr << "vellum_host: " << error << "\n";
                return 1;
            }
            std::cout << "written: " << options.output.getFullPathName() << "\n";
        }
        return 0;
    }
}

int main (int argc, char** argv)
{
    // Sets up JUCE's message manager on this thread, which hosting needs; it must outlive the
    // plug-in, which run destroys before it returns.
    const juce::ScopedJuceInitialiser_GUI juce;
    juce::StringArray args;
    // Starts at 1 to skip the program name.
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));
    return run (args);
}
