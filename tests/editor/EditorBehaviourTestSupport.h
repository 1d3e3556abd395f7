#pragma once

// A real processor with its real editor, headless, for the tests of what the editor does when the
// user (or the host) changes something: the host's view of parameter changes and gestures, timer
// ticks, and the widgets by what they stand for.

#include "ChainIndices.h"
#include "ComponentTestSupport.h"
#include "MasteringAudioProcessor.h"
#include "MasteringAudioProcessorEditor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace editor_test
{
    /** What the host hears of its parameters, in order, as text: "begin 0", "change 0 0.5", "end 0". */
    class HostRecorder : public juce::AudioProcessorListener
    {
    public:
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
        {
            events.push_back ("change " + std::to_string (index) + " " + juce::String (value).toStdString());
        }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
        {
            events.push_back ("begin " + std::to_string (index));
        }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
        {
            events.push_back ("end " + std::to_string (index));
        }

        /** The events with their kind only and the index: "begin 0", "change 0", "end 0". */
        std::vector<std::string> kinds() const
        {
            std::vector<std::string> result;
            for (const auto& event : events)
                result.push_back (event.substr (0, event.find (' ', event.find (' ') + 1)));
            return result;
        }

        std::vector<std::string> events;
    };

    /** The editor's stage indices, as the processor numbers them. */
    namespace stage
    {
        constexpr int hpFilter = 0, preCompressor = 1, multiband = 2, stereo = 3, equaliser = 4, limiter = 5,
                      distortion = 6, addCompressor = 7;
    }

    constexpr int bypassAllIndex = MasteringAudioProcessorEditor::bypassAllIndex;
    constexpr int stageBypassIndex (int stageIndex) { return MasteringAudioProcessorEditor::firstStageBypassIndex + stageIndex; }

    class EditorTest : public testing::Test
    {
    protected:
        void SetUp() override { openEditor(); }

        void TearDown() override
        {
            processor.removeListener (&host);
            editor.reset();
        }

        /** Opens the editor as a host does; the processor's state at that moment is what it shows. */
        void openEditor()
        {
            processor.removeListener (&host);
            editor.reset();
            editor.reset (dynamic_cast<MasteringAudioProcessorEditor*> (processor.createEditorIfNeeded()));
            ASSERT_NE (editor, nullptr);
            // Knobs find their dials when they paint; a host paints before the user can point.
            snapshot (*editor);
            processor.addListener (&host);
        }

        void tick (int ticks = 1)
        {
            for (int t = 0; t < ticks; ++t)
                editor->timerCallback();
        }

        juce::AudioProcessorParameter& parameter (int index) { return *processor.getParameters()[index]; }

        EComponent& widget (int index) { return editor->getWidget (index); }

        QMPlate& plateOf (int stageIndex)
        {
            switch (stageIndex)
            {
                case stage::hpFilter:      return editor->getHPPlate();
                case stage::preCompressor: return editor->getPreCompPlate();
                case stage::multiband:     return editor->getMultibandPlate();
                case stage::stereo:        return editor->getStereoPlate();
                case stage::equaliser:     return editor->getEqPlate();
                case stage::limiter:       return editor->getLimiterPlate();
                case stage::distortion:    return editor->getDistortionPlate();
                default:                   return editor->getAddCompPlate();
            }
        }

        /** A press and release in the middle of a component, as a user's click. */
        void click (juce::Component& component)
        {
            mouse.click (component, component.getLocalBounds().getCentre().toFloat());
        }

        /** A press on a knob's dial, a vertical drag by dy pixels (positive downwards), the release. */
        void dragKnob (int index, int dy)
        {
            auto& knob = dynamic_cast<QMKnob&> (widget (index));
            const juce::Point<float> centre { knob.centreX, knob.centreY };
            mouse.down (knob, centre);
            mouse.drag (knob, centre + juce::Point<float> (0.0f, (float) dy * 0.5f));
            mouse.drag (knob, centre + juce::Point<float> (0.0f, (float) dy));
            mouse.up (knob, centre + juce::Point<float> (0.0f, (float) dy));
        }

        void hover (juce::Component& component)
        {
            mouse.enter (component, component.getLocalBounds().getCentre().toFloat());
        }

        void leave (juce::Component& component)
        {
            mouse.exit (component, component.getLocalBounds().getCentre().toFloat());
        }

        juce::String headerTitle() { return editor->getHeader().titleLabel.getText(); }
        juce::String headerText() { return editor->getHeader().textLabel.getText(); }

        MasteringAudioProcessor processor;
        HostRecorder host;
        std::unique_ptr<MasteringAudioProcessorEditor> editor;
        SyntheticMouse mouse;
    };
}
