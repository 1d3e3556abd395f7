/*
 * Turns each callback into one string through record() and leaves out the sender, so a test can
 * compare a whole exchange, order included, with a list of strings. The two queries are recorded
 * like the events and then answered from fields that a test may set beforehand.
 */
#pragma once

// A widget owner for tests: records every report a widget sends, in order, as readable text.

#include "EComponent.h"
#include "QMUICallback.h"

#include <string>
#include <vector>

namespace editor_test
{
    class RecordingCallback : public QMUICallback
    {
    public:
        void valueChanged (EComponent*, int id, float value) override { record ("valueChanged", id, juce::String (value)); }
        void mouseEntered (EComponent*, int id) override { record ("mouseEntered", id); }
        void mouseExited (EComponent*, int id) override { record ("mouseExited", id); }
        void mouseDownAt (EComponent*, int id, juce::Point<float> centre) override { record ("mouseDownAt", id, centre.toString()); }
        void mouseReleased (EComponent*, int id) override { record ("mouseReleased", id); }
        void beginGesture (EComponent*, int id) override { record ("beginGesture", id); }
        void endGesture (EComponent*, int id) override { record ("endGesture", id); }

        juce::String getParameterName (int id) override
        {
            record ("getParameterName", id);
            // An empty name means that the test has set none, so the answer comes from the base
            // class.
            return parameterName.isEmpty() ? QMUICallback::getParameterName (id) : parameterName;
        }

        float getDefaultValue (int id) override
        {
            record ("getDefaultValue", id);
            return defaultValue;
        }

        /** Reports in order, each as "name id" or "name id argument", for example "valueChanged 3 1". */
        std::vector<std::string> reports;
        juce::String parameterName;
        float defaultValue = 0.0f;

    private:
        // An empty argument adds nothing, not even a trailing space, so the end of a gesture for
        // id 3 is exactly "endGesture 3".
        void record (const char* name, int id, const juce::String& argument = {})
        {
            auto text = juce::String (name) + " " + juce::String (id);
            if (argument.isNotEmpty())
                text << " " << argument;
            reports.push_back (text.toStdString());
        }
    };
}
