/*
 * Runs the built LV2 bundle in a small test host and checks when it reports its parameter values:
 * all of them once after creation, after each activation and after a restored state, and nothing
 * while they stay unchanged. Every run of a block returns the messages of that block only, so the
 * order of runs, restores and activations is what the tests are about. onceEach turns the messages
 * into a map, and expectValues compares it with the defaults plus the test's changes.
 */
#include "Lv2TestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

// The built LV2 bundle in a host that learns parameter values only from the plug-in's patch:Set
// messages, as Ardour does: without them its controls and automation lanes would start from 0.
namespace
{
    const std::string bundle { VELLUM_LV2_BUNDLE };
    const std::string pluginUri { "urn:quillmoor:vellum-crest" };

    std::string parameterUri (const std::string& symbol)
    {
        return pluginUri + ":" + symbol;
    }

    using Values = std::map<std::string, float>;

    /** Every parameter at its default, normalised: INPUT and OUTPUT at 0 dB, BASS and TREBLE centred. */
    Values defaultValues()
    {
        // The symbols carry the parameter index because the names repeat. All 22 are set to 0
        // first, and the four with another default are then overwritten, so the order matters.
        Values values;
        const char* symbols[] = { "p0INPUT", "p1OUTPUT", "p2GAIN", "p3BYPASS", "p4BYPASS", "p5BYPASS", "p6BYPASS",
                                  "p7BYPASS", "p8BYPASS", "p9BYPASS", "p10BYPASS", "p11BYPASS", "p12COMP", "p13LOW",
                                  "p14LOW_MID", "p15HIGH_MID", "p16HIGH", "p17STEREO", "p18BASS", "p19TREBLE",
                                  "p20DIST", "p21COMP" };
        for (const auto* symbol : symbols)
            values[parameterUri (symbol)] = 0.0f;
        values[parameterUri ("p0INPUT")] = 80.0f / 98.0f;
        values[parameterUri ("p1OUTPUT")] = 80.0f / 98.0f;
        values[parameterUri ("p18BASS")] = 0.5f;
        values[parameterUri ("p19TREBLE")] = 0.5f;
        return values;
    }

    /** The messages as parameter to value; a parameter sent twice is marked by its own entry. */
    Values onceEach (const std::vector<Lv2TestHost::ParameterMessage>& messages)
    {
        // emplace keeps the first value and reports a repeat, which then gets a key of its own.
        // One parameter sent twice thus gives 23 entries instead of 22, and the size check in
        // expectValues fails with the culprit in the map.
        Values values;
        for (const auto& message : messages)
            if (! values.emplace (message.parameter, message.value).second)
                values["sent more than once: " + message.parameter] = message.value;
        return values;
    }

    // The size check catches reported parameters that nobody expected; the loop catches missing
    // ones and wrong values, naming each. Neither is fatal, so one run shows all differences.
    void expectValues (const Values& reported, const Values& expected)
    {
        EXPECT_EQ (reported.size(), expected.size());
        for (const auto& [parameter, value] : expected)
        {
            const auto found = reported.find (parameter);
            if (found == reported.end())
                ADD_FAILURE() << parameter << " was not reported";
            else
                EXPECT_NEAR (found->second, value, 1.0e-6f) << parameter;
        }
    }

    class BuiltLv2PluginTest : public testing::Test
    {
    protected:
        static constexpr double sampleRate = 44100.0;
        static constexpr int blockSize = 512;
    };
}

TEST_F (BuiltLv2PluginTest, NewInstanceReportsEveryParameterOnceInItsFirstBlock)
{
    Lv2TestHost host (bundle, pluginUri, sampleRate, blockSize);
    ASSERT_EQ (host.getError(), "");

    const auto reported = onceEach (host.runBlock());
    expectValues (reported, defaultValues());

    auto declared = host.getWritableParameters();
    // A std::map is walked in key order, so the declared parameters are sorted the same way as
    // strings before the two lists are compared.
    std::sort (declared.begin(), declared.end());
    std::vector<std::string> reportedParameters;
    for (const auto& [parameter, value] : reported)
        reportedParameters.push_back (parameter);
    EXPECT_EQ (reportedParameters, declared) << "the reported parameters are the ones the bundle declares";

    EXPECT_TRUE (host.runBlock().empty()) << "values unchanged since are not sent again";
}

TEST_F (BuiltLv2PluginTest, RestoredStateIsReportedOnceInTheNextBlock)
{
    // The values all differ from the defaults and are exact in binary, so each one has to come
    // from the saved state and loses nothing on the way.
    const Values changes { { parameterUri ("p0INPUT"), 0.25f }, { parameterUri ("p4BYPASS"), 1.0f },
                           { parameterUri ("p14LOW_MID"), 0.375f }, { parameterUri ("p18BASS"), 0.75f },
                           { parameterUri ("p21COMP"), 0.625f } };
    std::string session;
    {
        // The saving instance ends with this block, so the session string is all that reaches the
        // loading one.
        Lv2TestHost saving (bundle, pluginUri, sampleRate, blockSize);
        ASSERT_EQ (saving.getError(), "");
        // Uses up the first report; otherwise the next block would not be empty, whatever happened
        // to the automation.
        saving.runBlock();

        std::vector<Lv2TestHost::ParameterMessage> automation;
        for (const auto& [parameter, value] : changes)
            automation.push_back ({ parameter, value });
        EXPECT_TRUE (saving.runBlock (automation).empty()) << "the host's own changes are not echoed";
        session = saving.saveState();
        ASSERT_FALSE (session.empty());
    }

    Lv2TestHost loading (bundle, pluginUri, sampleRate, blockSize);
    ASSERT_EQ (loading.getError(), "");
    // Takes the report of the new instance first, so that the next one can only be due to the
    // restore.
    expectValues (onceEach (loading.runBlock()), defaultValues());

    ASSERT_TRUE (loading.restoreState (session));
    auto expected = defaultValues();
    // The report after a restore is expected to hold all 22 parameters, the five changed ones and
    // the 17 still at their defaults.
    for (const auto& [parameter, value] : changes)
        expected[parameter] = value;
    expectValues (onceEach (loading.runBlock()), expected);

    EXPECT_TRUE (loading.runBlock().empty());
}

// Ardour runs every new and restored instance once on scratch buffers, throws that run's output
// away, deactivates and activates it again: the report must come again after the activation.
TEST_F (BuiltLv2PluginTest, NewInstanceReportsAgainInTheFirstBlockAfterEachActivation)
{
    Lv2TestHost host (bundle, pluginUri, sampleRate, blockSize);
    ASSERT_EQ (host.getError(), "");
    // Stands for the throwaway run: its report is discarded, and the plug-in has no way to know
    // that nobody read it.
    host.runBlock();

    host.reactivate();
    expectValues (onceEach (host.runBlock()), defaultValues());
    EXPECT_TRUE (host.runBlock().empty());

    // Two activations without a run between them must still lead to a single report, not to two
    // queued ones.
    host.reactivate();
    host.reactivate();
    expectValues (onceEach (host.runBlock()), defaultValues());
}

TEST_F (BuiltLv2PluginTest, RestoredInstanceReportsItsStateAfterAThrowawayRun)
{
    std::string session;
    {
        Lv2TestHost saving (bundle, pluginUri, sampleRate, blockSize);
        ASSERT_EQ (saving.getError(), "");
        saving.runBlock();
        saving.runBlock ({ { parameterUri ("p1OUTPUT"), 0.5f }, { parameterUri ("p9BYPASS"), 1.0f } });
        session = saving.saveState();
        ASSERT_FALSE (session.empty());
    }

    Lv2TestHost loading (bundle, pluginUri, sampleRate, blockSize);
    ASSERT_EQ (loading.getError(), "");
    // Here the state is restored before any block has run, unlike in the restore test above, so
    // the throwaway run takes the report of the restored values.
    ASSERT_TRUE (loading.restoreState (session));
    loading.runBlock();
    // The activation must bring the report back with the restored values; falling back to the
    // defaults would fail on OUTPUT and the ninth parameter's BYPASS.
    loading.reactivate();

    auto expected = defaultValues();
    expected[parameterUri ("p1OUTPUT")] = 0.5f;
    expected[parameterUri ("p9BYPASS")] = 1.0f;
    expectValues (onceEach (loading.runBlock()), expected);
    EXPECT_TRUE (loading.runBlock().empty());
}
