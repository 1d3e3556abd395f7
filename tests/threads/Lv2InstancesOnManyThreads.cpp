// The built LV2 binary as a host that masters many files at once drives it: host threads, each with
// its own lilv world, create an instance, restore a session's state, run it and destroy it, round
// after round, all at once, while the host holds the library open (so that what JUCE shares between
// instances starts and stops again and again inside one loaded library). Every instance must report
// the restored values; a race in JUCE's shared start-up and shut-down kills or hangs the process
// now and then, and valgrind's helgrind sees it in every run (tests/CMakeLists.txt).
//
// Arguments: the number of host threads and the rounds each runs.
#include "Lv2TestHost.h"

#include <dlfcn.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace
{
    const std::string bundle { VELLUM_LV2_BUNDLE };
    const std::string pluginUri { "urn:quillmoor:vellum-crest" };

    std::string parameterUri (const std::string& symbol)
    {
        return pluginUri + ":" + symbol;
    }

    /** The session's values that differ from the defaults, normalised. */
    const std::map<std::string, float> sessionChanges { { parameterUri ("p1OUTPUT"), 0.5f },
                                                        { parameterUri ("p9BYPASS"), 1.0f },
                                                        { parameterUri ("p17STEREO"), 0.25f } };

    std::string saveSession()
    {
        Lv2TestHost saving (bundle, pluginUri, 44100.0, 512);
        saving.runBlock();
        std::vector<Lv2TestHost::ParameterMessage> automation;
        for (const auto& [parameter, value] : sessionChanges)
            automation.push_back ({ parameter, value });
        saving.runBlock (automation);
        return saving.saveState();
    }

    /** Empty when the block after the restore reported every changed value; otherwise what it got wrong. */
    std::string checkRestoredReport (const std::vector<Lv2TestHost::ParameterMessage>& reported)
    {
        for (const auto& [parameter, value] : sessionChanges)
        {
            bool found = false;
            for (const auto& message : reported)
                found = found || (message.parameter == parameter && std::abs (message.value - value) < 1.0e-6f);
            if (! found)
                return parameter + " was not reported as restored";
        }
        return {};
    }
}

int main (int argc, char** argv)
{
    const int hostThreads = argc > 1 ? std::atoi (argv[1]) : 8;
    const int roundsPerThread = argc > 2 ? std::atoi (argv[2]) : 4;

    // Held open as some hosts do; each instance's lilv opens it again on top.
    void* const library = dlopen (VELLUM_LV2_BINARY, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
    {
        std::fprintf (stderr, "cannot open %s: %s\n", VELLUM_LV2_BINARY, dlerror());
        return 1;
    }

    const std::string session = saveSession();
    if (session.empty())
    {
        std::fprintf (stderr, "the plug-in saved no state\n");
        return 1;
    }

    std::atomic<int> failures { 0 };
    std::vector<std::thread> threads;
    for (int t = 0; t < hostThreads; ++t)
    {
        threads.emplace_back ([&session, &failures, roundsPerThread]
        {
            for (int round = 0; round < roundsPerThread; ++round)
            {
                Lv2TestHost host (bundle, pluginUri, 48000.0, 256);
                std::string error = host.getError();
                if (error.empty() && ! host.restoreState (session))
                    error = "the session's state did not restore";
                if (error.empty())
                    error = checkRestoredReport (host.runBlock());
                host.runBlock();
                if (! error.empty() && failures++ == 0)
                    std::fprintf (stderr, "%s\n", error.c_str());
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    dlclose (library);

    std::printf ("%d host threads, %d rounds each: %d failed\n", hostThreads, roundsPerThread, failures.load());
    return failures.load() == 0 ? 0 : 1;
}
