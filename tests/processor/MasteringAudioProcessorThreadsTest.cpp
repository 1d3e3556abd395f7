#include "StateStreamSupport.h"

#include "MasteringAudioProcessorEditor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <thread>
#include <vector>

namespace juce
{
    // JUCE's own step of the message loop (what its dispatch loop calls); tests pump with it.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

using namespace StateStreamSupport;

namespace
{
    constexpr int messageSteps = 1500;
    constexpr int minimumBlocks = 300;
    constexpr int editorOpenings = 6;
    constexpr int stepsPerEditor = 20;

    /** Runs what is pending on the message thread, at most maxMessages of it: a host thread that
        keeps restoring keeps posting refreshes. */
    void dispatchPendingMessages (int maxMessages = std::numeric_limits<int>::max())
    {
        for (int k = 0; k < maxMessages && juce::dispatchNextMessageOnSystemQueue (true); ++k)
        {
        }
    }

    /** What the editor's timer reads; every value must be one the processor can hold. */
    bool readsValidValues (MasteringAudioProcessor& processor)
    {
        bool valid = GlobalPresets::isValid (processor.getGlobalPresetCategory(), 0);
        for (int s = 0; s < MasteringAudioProcessor::numStages; ++s)
        {
            valid = valid && StagePresets::isValid (s, processor.getStagePresetIndex (s));
            const float value = processor.getStageParameter (s, 0);
            valid = valid && value >= 0.0f && value <= 1.0f;
        }
        for (int s = 0; s < MasteringAudioProcessor::numStages; ++s)
            for (int m = 0; m < MasteringAudioProcessor::stageMeterCounts[static_cast<size_t> (s)]; ++m)
                valid = valid && std::isfinite (processor.readStageMeter (s, m));
        return valid && std::isfinite (processor.takeInputPeakSquared());
    }

    /** One step of what the message thread does to a running processor; states written are checked. */
    void changeSomething (MasteringAudioProcessor& processor, std::mt19937& random, int& invalidStates, std::string& firstInvalid)
    {
        switch (random() % 7u)
        {
            case 6:
            {
                if (! readsValidValues (processor) && invalidStates++ == 0)
                    firstInvalid = "the editor read a value the processor cannot hold";
                break;
            }
            case 0:
            {
                const int stage = static_cast<int> (random() % 8u);
                processor.loadStagePreset (stage, static_cast<int> (random() % 8u) - 1);
                break;
            }
            case 1:  restore (processor, makeValidState (random)); break;
            case 2:  restore (processor, makeGarbageState (random)); break;
            case 3:  processor.setBandEnabled (static_cast<int> (random() % 4u), random() % 2u == 0); break;
            case 4:  processor.setAddSolo (random() % 2u == 0); break;
            default:
            {
                const auto result = isValidState (stateOf (processor));
                if (! result && invalidStates++ == 0)
                    firstInvalid = result.message();
                break;
            }
        }
    }
}

namespace
{
    /** Counts the parameter notifications, which arrive from every thread. */
    struct NotificationCounter : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++notifications; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        std::atomic<int> notifications { 0 };
    };

    struct WrapperCase
    {
        juce::AudioProcessor::WrapperType wrapper;
        const char* name;
    };

    std::ostream& operator<< (std::ostream& out, const WrapperCase& c)
    {
        return out << c.name;
    }

    /** The processor as the wrapper creates it, prepared to play; in the LV2 build the audio thread
        also reports the parameters after every restore. */
    std::unique_ptr<MasteringAudioProcessor> createPreparedFor (juce::AudioProcessor::WrapperType wrapper)
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (wrapper);
        auto processor = std::make_unique<MasteringAudioProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        processor->setRateAndBufferSizeDetails (44100.0, 256);
        processor->prepareToPlay (44100.0, 256);
        return processor;
    }

    /** The host's audio thread: blocks of noise through the processor from construction until
        stop(), and at least minimumBlocks of them. */
    class AudioThread
    {
    public:
        AudioThread (MasteringAudioProcessor& processor, unsigned seed)
            : thread ([this, &processor, seed] { run (processor, seed); })
        {
        }

        ~AudioThread() { stop(); }

        void stop()
        {
            stopping = true;
            if (thread.joinable())
                thread.join();
        }

        int blocks() const { return blockCount.load(); }
        int nonFiniteSamples() const { return nonFiniteCount.load(); }

    private:
        void run (MasteringAudioProcessor& processor, unsigned seed)
        {
            std::mt19937 random (seed);
            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer midi;
            while (! stopping.load() || blockCount.load() < minimumBlocks)
            {
                fillWithNoise (buffer, random);
                processor.processBlock (buffer, midi);
                nonFiniteCount += countNonFinite (buffer);
                ++blockCount;
            }
        }

        std::atomic<bool> stopping { false };
        std::atomic<int> blockCount { 0 };
        std::atomic<int> nonFiniteCount { 0 };
        std::thread thread;
    };

    /** A thread of the host's own that repeats a step until stop(), with a pause as between a host's
        calls, so that the message thread gets the preset lock too. */
    class HostThread
    {
    public:
        HostThread (unsigned seed, std::function<void (std::mt19937&)> step)
            : thread ([this, seed, step = std::move (step)]
              {
                  std::mt19937 random (seed);
                  while (! stopping.load())
                  {
                      step (random);
                      std::this_thread::sleep_for (std::chrono::microseconds (200));
                  }
              })
        {
        }

        ~HostThread() { stop(); }

        void stop()
        {
            stopping = true;
            if (thread.joinable())
                thread.join();
        }

    private:
        std::atomic<bool> stopping { false };
        std::thread thread;
    };

    /** Waits, up to ten seconds, for a host thread's first restore: on a loaded machine the thread
        may start late, and the test's own loop must overlap its work. */
    void waitForFirstRestore (const std::atomic<int>& restores)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (10);
        while (restores.load() == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    /** Ends a test's loop no sooner than a quarter second after its start, however quick its steps:
        on a loaded machine a host thread may not run for tens of milliseconds, and the loop must
        overlap its restores. */
    class LoopSpan
    {
    public:
        bool over() const { return std::chrono::steady_clock::now() >= end; }

    private:
        const std::chrono::steady_clock::time_point end = std::chrono::steady_clock::now() + std::chrono::milliseconds (250);
    };

    class MasteringAudioProcessorThreads : public testing::TestWithParam<WrapperCase>
    {
    };
}

// Restores here run both on the message thread and, as some hosts do, on a thread of the host's own.
TEST_P (MasteringAudioProcessorThreads, BlocksStayFiniteAndStatesValidWhileTheOtherThreadsChangeEverything)
{
    const auto created = createPreparedFor (GetParam().wrapper);
    auto& processor = *created;
    NotificationCounter counter;
    processor.addListener (&counter);

    AudioThread audioThread (processor, 1);

    int hostInvalidStates = 0;
    std::string hostFirstInvalid;
    std::thread hostThread ([&]
    {
        std::mt19937 random (2);
        for (int step = 0; step < messageSteps / 4; ++step)
            changeSomething (processor, random, hostInvalidStates, hostFirstInvalid);
    });

    int invalidStates = 0;
    std::string firstInvalid;
    std::mt19937 random (3);
    for (int step = 0; step < messageSteps; ++step)
        changeSomething (processor, random, invalidStates, firstInvalid);

    hostThread.join();
    audioThread.stop();

    EXPECT_EQ (audioThread.nonFiniteSamples(), 0);
    EXPECT_EQ (invalidStates, 0) << firstInvalid;
    EXPECT_EQ (hostInvalidStates, 0) << hostFirstInvalid;
    EXPECT_GE (audioThread.blocks(), minimumBlocks);
    EXPECT_TRUE (isValidState (stateOf (processor)));
    EXPECT_GT (counter.notifications.load(), 0);
    processor.removeListener (&counter);
}

// A host may restore its project on a thread of its own while the user opens and closes the
// editor; the refreshes the restores post reach the editor that is open when they run, or none.
TEST_P (MasteringAudioProcessorThreads, EditorsOpenAndCloseWhileTheHostRestoresStatesAndTheAudioRuns)
{
    const auto created = createPreparedFor (GetParam().wrapper);
    auto& processor = *created;

    std::atomic<int> restores { 0 };
    AudioThread audioThread (processor, 4);
    HostThread hostThread (5, [&] (std::mt19937& random)
    {
        restore (processor, random() % 3u == 0 ? makeGarbageState (random) : makeValidState (random));
        ++restores;
    });

    waitForFirstRestore (restores);
    const int restoresBefore = restores.load();
    std::mt19937 random (6);
    int editorsSeen = 0;
    int openings = 0;
    const LoopSpan span;
    for (; openings < editorOpenings || ! span.over(); ++openings)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        auto* ours = dynamic_cast<MasteringAudioProcessorEditor*> (editor.get());
        editorsSeen += ours != nullptr ? 1 : 0;
        for (int step = 0; ours != nullptr && step < stepsPerEditor; ++step)
        {
            dispatchPendingMessages (4);
            ours->timerCallback();
            if (random() % 5u == 0)
                restore (processor, makeValidState (random));
        }
        editor.reset();
        // Refreshes posted while the editor was open now find none.
        dispatchPendingMessages (4);
    }
    const int restoresDuring = restores.load() - restoresBefore;

    hostThread.stop();
    audioThread.stop();
    dispatchPendingMessages();

    EXPECT_EQ (editorsSeen, openings);
    EXPECT_GT (restoresDuring, 0) << "the host restored nothing while the editors opened and closed";
    EXPECT_EQ (audioThread.nonFiniteSamples(), 0);
    EXPECT_EQ (processor.getActiveEditor(), nullptr);
    EXPECT_TRUE (isValidState (stateOf (processor)));
}

// The editor's timer reads the meters, the input peak and every host parameter while the audio
// runs and a host thread restores states (whose refreshes it posts to the message thread); the
// user edits meanwhile. Whatever a restore held, the editor shows choices that exist.
TEST_P (MasteringAudioProcessorThreads, ATickingEditorStaysValidWhileTheHostRestoresStatesFromItsOwnThread)
{
    constexpr int ticks = 600;

    const auto created = createPreparedFor (GetParam().wrapper);
    auto& processor = *created;

    std::atomic<int> restores { 0 };
    AudioThread audioThread (processor, 7);
    HostThread hostThread (8, [&] (std::mt19937& random)
    {
        if (random() % 2u == 0)
        {
            restore (processor, random() % 3u == 0 ? makeGarbageState (random) : makeValidState (random));
            ++restores;
        }
        else
        {
            // Automation, as some hosts send it, from the host's own thread.
            std::uniform_real_distribution<float> normalised (0.0f, 1.0f);
            processor.getParameters()[static_cast<int> (random() % 22u)]->setValueNotifyingHost (normalised (random));
        }
    });

    std::unique_ptr<juce::AudioProcessorEditor> opened (processor.createEditorIfNeeded());
    auto* editor = dynamic_cast<MasteringAudioProcessorEditor*> (opened.get());
    ASSERT_NE (editor, nullptr);

    waitForFirstRestore (restores);
    const int restoresBefore = restores.load();
    std::mt19937 random (9);
    std::uniform_real_distribution<float> normalised (0.0f, 1.0f);
    int invalidChoices = 0;
    std::string firstInvalid;
    const LoopSpan span;
    for (int tick = 0; tick < ticks || ! span.over(); ++tick)
    {
        dispatchPendingMessages (4);
        editor->timerCallback();

        // The user, now and then.
        switch (random() % 8u)
        {
            case 0:
            {
                const int id = 12 + static_cast<int> (random() % 10u);
                editor->valueChanged (&editor->getWidget (id), id, normalised (random));
                break;
            }
            case 1:
            {
                const int band = static_cast<int> (random() % 4u);
                editor->valueChanged (&editor->getBandMuteSwitch (band), MasteringAudioProcessorEditor::firstBandMuteId + band,
                                      random() % 2u == 0 ? 1.0f : 0.0f);
                break;
            }
            case 2:  editor->plateSwitchChanged (&editor->getPreCompPlate().onOffSwitch, 5, random() % 2u == 0); break;
            case 3:  editor->itemSelected (static_cast<int> (random() % 8u), static_cast<int> (random() % 3u)); break;
            case 4:  editor->mouseEntered (&editor->getWidget (0), 0); editor->mouseExited (&editor->getWidget (0), 0); break;
            default: break;
        }

        const auto& browser = editor->getGlobalPresetBrowser();
        bool valid = GlobalPresets::isValid (browser.getSelectedCategory(), browser.getSelectedPreset());
        for (int s = 0; s < MasteringAudioProcessor::numStages; ++s)
            valid = valid && StagePresets::isValid (s, editor->getStagePopup (s).getSelected());
        if (! valid && invalidChoices++ == 0)
            firstInvalid = "tick " + std::to_string (tick);
    }
    const int restoresDuring = restores.load() - restoresBefore;

    hostThread.stop();
    audioThread.stop();
    dispatchPendingMessages();
    editor->timerCallback();
    opened.reset();

    EXPECT_EQ (invalidChoices, 0) << "the editor showed a choice outside the catalogues first at " << firstInvalid;
    EXPECT_GT (restoresDuring, 0) << "the host restored nothing while the editor ticked";
    EXPECT_EQ (audioThread.nonFiniteSamples(), 0);
    EXPECT_TRUE (isValidState (stateOf (processor)));
}

INSTANTIATE_TEST_SUITE_P (Wrappers, MasteringAudioProcessorThreads, testing::Values (
    WrapperCase { juce::AudioProcessor::wrapperType_Undefined, "NoWrapper" },
    WrapperCase { juce::AudioProcessor::wrapperType_LV2, "LV2" }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

// An LV2 host may create, restore and destroy instances on threads of its own while the message
// thread runs: an instance destroyed right after a restore never meets the editor refresh that the
// restore posted, and instances prepared side by side share nothing unguarded. Under
// ThreadSanitizer a fault here is a reported race; otherwise it may be a crash.
TEST (MasteringAudioProcessorLifetime, InstancesRestoredAndDestroyedOnHostThreadsWhileTheMessageThreadRuns)
{
    constexpr int hostThreads = 8;
    constexpr int roundsPerThread = 30;

    std::atomic<int> finishedThreads { 0 };
    std::vector<std::thread> threads;
    for (int t = 0; t < hostThreads; ++t)
    {
        threads.emplace_back ([t, &finishedThreads]
        {
            std::mt19937 random (static_cast<unsigned> (100 + t));
            for (int round = 0; round < roundsPerThread; ++round)
            {
                juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_LV2);
                auto processor = std::make_unique<MasteringAudioProcessor>();
                processor->setRateAndBufferSizeDetails (48000.0, 256);
                processor->prepareToPlay (48000.0, 256);
                restore (*processor, makeValidState (random));
                // At once or a moment later, so that the message thread may be anywhere in the refresh.
                if (round % 2 == 1)
                    std::this_thread::sleep_for (std::chrono::microseconds (random() % 400u));
                processor.reset();
            }
            ++finishedThreads;
        });
    }

    while (finishedThreads.load() < hostThreads)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            std::this_thread::yield();
    for (auto& thread : threads)
        thread.join();
    dispatchPendingMessages();
}
