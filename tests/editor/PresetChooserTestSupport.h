#pragma once

// Shared pieces of the preset chooser tests: owners that record reports as readable text, a
// fixture holding the shared fonts, and a small catalogue of the global presets' shape.

#include "ComponentTestSupport.h"
#include "PresetListDelegate.h"
#include "QMPresetButtonDelegate.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace editor_test
{
    /** Reports in order, each as "name id" or "name id index", for example "itemSelected 1 3". */
    class ReportLog
    {
    public:
        std::vector<std::string> reports;

        void record (const char* name, int id)
        {
            reports.push_back (std::string (name) + " " + std::to_string (id));
        }

        void record (const char* name, int id, int index)
        {
            reports.push_back (std::string (name) + " " + std::to_string (id) + " " + std::to_string (index));
        }
    };

    class RecordingListDelegate : public PresetListDelegate, public ReportLog
    {
    public:
        void itemSelected (int listId, int index) override
        {
            record ("itemSelected", listId, index);
            if (onSelected)
                onSelected (listId, index);
        }

        void itemEntered (int listId) override { record ("itemEntered", listId); }
        void itemExited (int listId) override { record ("itemExited", listId); }

        /** Runs inside itemSelected, as the editor's handling would. */
        std::function<void (int, int)> onSelected;
    };

    class RecordingButtonDelegate : public QMPresetButtonDelegate, public ReportLog
    {
    public:
        void presetButtonEntered (int id) override { record ("presetButtonEntered", id); }
        void presetButtonExited (int id) override { record ("presetButtonExited", id); }
    };

    class RecordingButtonListener : public juce::Button::Listener
    {
    public:
        void buttonClicked (juce::Button* button) override
        {
            ++clicks;
            lastButton = button;
        }

        int clicks = 0;
        juce::Button* lastButton = reinterpret_cast<juce::Button*> (1);
    };

    /** A fixture holding the shared fonts, as an open editor does, for widgets that draw text. */
    class WithSharedFonts : public testing::Test
    {
    private:
        ScopedSharedFonts fonts;
    };

    inline std::vector<juce::String> namesOf (std::initializer_list<const char*> names)
    {
        return { names.begin(), names.end() };
    }

    /** Count names "<prefix> 0", "<prefix> 1", ... */
    inline std::vector<juce::String> numberedNames (const juce::String& prefix, int count)
    {
        std::vector<juce::String> names;
        for (int i = 0; i < count; ++i)
            names.push_back (prefix + " " + juce::String (i));
        return names;
    }

    /** A catalogue of the built-in global presets' shape: five categories of 14, 5, 10, 4 and 4. */
    struct TestCatalogue
    {
        std::vector<juce::String> categories { "MASTER", "BUS", "DRUMS", "VOCALS", "BASS" };
        std::vector<std::vector<juce::String>> presets {
            numberedNames ("Master", 14), numberedNames ("Bus", 5), numberedNames ("Drums", 10),
            numberedNames ("Vocals", 4), numberedNames ("Bass", 4)
        };
    };

    /** The largest alpha (0 to 255) of the pixels of image inside area. */
    inline int largestAlpha (const juce::Image& image, juce::Rectangle<int> area)
    {
        int largest = 0;
        area = area.getIntersection (image.getBounds());
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                largest = juce::jmax (largest, (int) image.getPixelAt (x, y).getAlpha());
        return largest;
    }
}
