#pragma once

// Helpers for the editor tests, all headless: render a component to an image (and a PNG), read
// its pixels, count its repaints, and send it synthetic mouse events.

#include "SharedFonts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <memory>

namespace editor_test
{
    /** Holds the editor's shared fonts (the embedded Roboto Light) while it lives, as an open
        editor does. */
    struct ScopedSharedFonts
    {
        ScopedSharedFonts() { SharedFonts::acquireRobotoLight(); }
        ~ScopedSharedFonts() { SharedFonts::release(); }
        ScopedSharedFonts (const ScopedSharedFonts&) = delete;
        ScopedSharedFonts& operator= (const ScopedSharedFonts&) = delete;
    };

    /** The component and its children as the window would show them, scale image pixels per
        logical pixel, over backdrop (transparent by default). The framework's snapshot leaves out
        the component's own alpha; it is applied here, as a parent would. */
    inline juce::Image snapshot (juce::Component& component, float scale = 1.0f,
                                 juce::Colour backdrop = juce::Colours::transparentBlack)
    {
        const auto drawn = component.createComponentSnapshot (component.getLocalBounds(), true, scale);
        juce::Image image (juce::Image::ARGB, juce::jmax (1, drawn.getWidth()), juce::jmax (1, drawn.getHeight()), true);
        juce::Graphics g (image);
        g.fillAll (backdrop);
        g.setOpacity (component.getAlpha());
        g.drawImageAt (drawn, 0, 0);
        return image;
    }

    inline bool writePng (const juce::Image& image, const juce::File& file)
    {
        file.deleteFile();
        juce::FileOutputStream stream (file);
        return stream.openedOk() && juce::PNGImageFormat().writeImageToStream (image, stream);
    }

    /** Writes the image to <VELLUM_SNAPSHOT_DIR>/<name>.png when that variable is set, so that a
        person can look at what a test drew; otherwise does nothing. */
    inline void keepSnapshot (const juce::Image& image, const juce::String& name)
    {
        if (const char* folder = std::getenv ("VELLUM_SNAPSHOT_DIR"))
        {
            const juce::File directory (folder);
            directory.createDirectory();
            writePng (image, directory.getChildFile (name + ".png"));
        }
    }

    inline juce::Colour pixelAt (const juce::Image& image, int x, int y)
    {
        return image.getPixelAt (x, y);
    }

    /** The smallest rectangle holding every pixel whose alpha is above minimumAlpha (0 to 255);
        empty when there is none. */
    inline juce::Rectangle<int> drawnBounds (const juce::Image& image, int minimumAlpha = 0)
    {
        int left = image.getWidth(), top = image.getHeight(), right = -1, bottom = -1;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > minimumAlpha)
                {
                    left = juce::jmin (left, x);
                    right = juce::jmax (right, x);
                    top = juce::jmin (top, y);
                    bottom = juce::jmax (bottom, y);
                }
        if (right < 0)
            return {};
        return { left, top, right - left + 1, bottom - top + 1 };
    }

    /** The largest brightness (0 to 1) of the pixels in an area of the image. */
    inline float brightest (const juce::Image& image, juce::Rectangle<int> area)
    {
        float result = 0.0f;
        area = area.getIntersection (image.getBounds());
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                result = juce::jmax (result, image.getPixelAt (x, y).getBrightness());
        return result;
    }

    /** The sum of alpha (0 to 1) over all pixels: how much a picture covers. */
    inline double coverage (const juce::Image& image)
    {
        double sum = 0.0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                sum += image.getPixelAt (x, y).getFloatAlpha();
        return sum;
    }

    /** Counts the repaints a component asks for, while it lives. It makes the component visible,
        since an invisible one asks for none; painting is unchanged. */
    class RepaintCounter
    {
    public:
        explicit RepaintCounter (juce::Component& componentToWatch)
            : component (&componentToWatch)
        {
            componentToWatch.setVisible (true);
            // The component owns its cached image, and deletes it when it goes first.
            componentToWatch.setCachedComponentImage (new Spy (componentToWatch, repaints));
            *repaints = 0; // attaching counts as one
        }

        ~RepaintCounter()
        {
            if (component != nullptr)
                component->setCachedComponentImage (nullptr);
        }

        RepaintCounter (const RepaintCounter&) = delete;
        RepaintCounter& operator= (const RepaintCounter&) = delete;

        int count() const { return *repaints; }

    private:
        struct Spy : juce::CachedComponentImage
        {
            Spy (juce::Component& c, std::shared_ptr<int> counter) : owner (c), repaintCount (std::move (counter)) {}
            void paint (juce::Graphics& g) override { owner.paintEntireComponent (g, false); }
            bool invalidateAll() override { ++*repaintCount; return true; }
            bool invalidate (const juce::Rectangle<int>&) override { ++*repaintCount; return true; }
            void releaseResources() override {}

            juce::Component& owner;
            std::shared_ptr<int> repaintCount;
        };

        juce::Component::SafePointer<juce::Component> component;
        std::shared_ptr<int> repaints = std::make_shared<int> (0);
    };

    /** Sends synthetic mouse events to components, as the window system's dispatch would: each is
        a juce::MouseEvent of the desktop's main mouse source, handed to the component's own
        handler, with the press position, press time and click count carried from the press to
        its drags, release and double-click (a press counts as a single click unless it is the
        second of doubleClick). Positions are in the component's coordinates.
        Listeners added with addMouseListener are not called. */
    class SyntheticMouse
    {
    public:
        static constexpr auto left = juce::ModifierKeys::leftButtonModifier;

        void enter (juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods = {})
        {
            send (c, at, mods, [&] (const juce::MouseEvent& e) { c.mouseEnter (e); });
        }

        void exit (juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods = {})
        {
            send (c, at, mods, [&] (const juce::MouseEvent& e) { c.mouseExit (e); });
        }

        void move (juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods = {})
        {
            send (c, at, mods, [&] (const juce::MouseEvent& e) { c.mouseMove (e); });
        }

        /** A press. Presses are single clicks; doubleClick makes a second one. */
        void down (juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods = left)
        {
            press (c, at, mods, 1);
        }

        void drag (juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods = left)
        {
            dragged = dragged || at != pressPosition;
            send (c, at, withButton (mods), [&] (const juce::MouseEvent& e) { c.mouseDrag (e); });
        }

        /** The release; its event still carries the button, as the framework's does. A second
            click's release is followed by the double-click, as in the framework. */
        void up (juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods = left)
        {
            send (c, at, withButton (mods), [&] (const juce::MouseEvent& e) {
                c.mouseUp (e);
                if (e.getNumberOfClicks() >= 2)
                    c.mouseDoubleClick (e);
            });
        }

        void click (juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods = left)
        {
            down (c, at, mods);
            up (c, at, mods);
        }

        /** Two clicks at one place: press, release, a second press, its release and then the
            double-click, as the framework sends them. */
        void doubleClick (juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods = left)
        {
            click (c, at, mods);
            press (c, at, mods, 2);
            up (c, at, mods);
        }

        /** A wheel move; deltaY above 0 is away from the user (up). */
        void wheel (juce::Component& c, juce::Point<float> at, float deltaY, float deltaX = 0.0f,
                    juce::ModifierKeys mods = {})
        {
            juce::MouseWheelDetails details;
            details.deltaX = deltaX;
            details.deltaY = deltaY;
            details.isReversed = false;
            details.isSmooth = false;
            details.isInertial = false;
            send (c, at, mods, [&] (const juce::MouseEvent& e) { c.mouseWheelMove (e, details); });
        }

        /** The component that the framework's dispatch picks under a point of root (hit tests
            and setInterceptsMouseClicks respected), or none. */
        static juce::Component* componentAt (juce::Component& root, juce::Point<int> at)
        {
            return root.getComponentAt (at);
        }

        /** A click at a point of root, handed to the component under it in its own coordinates;
            returns that component, or none. */
        juce::Component* clickAt (juce::Component& root, juce::Point<int> at, juce::ModifierKeys mods = left)
        {
            auto* target = componentAt (root, at);
            if (target != nullptr)
                click (*target, target->getLocalPoint (&root, at).toFloat(), mods);
            return target;
        }

    private:
        void press (juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods, int clickCount)
        {
            advanceClock();
            clicks = clickCount;
            pressPosition = at;
            pressTime = now;
            dragged = false;
            send (c, at, withButton (mods), [&] (const juce::MouseEvent& e) { c.mouseDown (e); });
        }

        template <typename Handler>
        void send (juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods, Handler&& handler)
        {
            advanceClock();
            const bool pressed = mods.isAnyMouseButtonDown();
            const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), at, mods,
                                          juce::MouseInputSource::defaultPressure,
                                          juce::MouseInputSource::defaultOrientation,
                                          juce::MouseInputSource::defaultRotation,
                                          juce::MouseInputSource::defaultTiltX,
                                          juce::MouseInputSource::defaultTiltY,
                                          &c, &c, now,
                                          pressed ? pressPosition : at, pressed ? pressTime : now,
                                          pressed ? clicks : 0, pressed && dragged);
            // Code that asks the framework for the current modifiers sees the event's.
            const auto previousModifiers = juce::ModifierKeys::currentModifiers;
            juce::ModifierKeys::currentModifiers = mods;
            handler (event);
            juce::ModifierKeys::currentModifiers = previousModifiers;
        }

        static juce::ModifierKeys withButton (juce::ModifierKeys mods)
        {
            return mods.isAnyMouseButtonDown() ? mods : mods.withFlags (left);
        }

        void advanceClock() { now = now + juce::RelativeTime::milliseconds (20); }

        juce::Time now { juce::Time::getCurrentTime() };
        juce::Time pressTime;
        juce::Point<float> pressPosition;
        int clicks = 0;
        bool dragged = false;
    };
}
