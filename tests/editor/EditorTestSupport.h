#pragma once

#include "CalvoraProcessor.h"
#include "editor/BaseEditor.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace VNT::Testing
{
// The product's embedded pictures, as its editor registers them.
ResourceSet productResources();

// Runs the message loop for about `milliseconds`, so that posted updates, clicks and timers run.
void pump (int milliseconds = 50);

// Runs the message loop until `done` holds or a generous bound has passed; returns `done()`.
template <typename Predicate>
bool pumpUntil (Predicate done, int limitMilliseconds = 3000)
{
    for (int waited = 0; !done() && waited < limitMilliseconds; waited += 10)
        pump (10);
    return done();
}

// A mouse event as JUCE hands it to `component`; positions are in the component's coordinates.
juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> position, juce::ModifierKeys mods, juce::Point<float> downPosition, bool dragged);

// Presses `button` at `from`, drags to `to` and releases there, calling the component's own
// mouseDown, mouseDrag and mouseUp as a mouse would.
void drag (juce::Component& component, juce::Point<float> from, juce::Point<float> to, juce::ModifierKeys::Flags button);

// A click of `button` at a point of a component on the desktop (its own coordinates), delivered to
// its window, which finds the component under the point as it does for a real click.
void clickInWindow (juce::Component& component, juce::Point<float> at, juce::ModifierKeys::Flags button = juce::ModifierKeys::leftButtonModifier);

// Tells whether such a click leaves a menu open, and closes it. The menu is looked for at once:
// under Xvfb an open menu may close itself within milliseconds when focus moves between windows.
bool clickOpensMenu (juce::Component& component, juce::Point<float> at, juce::ModifierKeys::Flags button = juce::ModifierKeys::leftButtonModifier);

// Counts the repaints a visible component asks for from now on. The count outlives the component.
std::shared_ptr<int> countRepaints (juce::Component& component);

// The component as a window at 200 % draws it: pictures at their own pixel size, so a frame of a
// film strip lands pixel for pixel.
juce::Image renderAtDoubleDensity (juce::Component& component);
// Frame `frame` of column `column` of a strip whose frames are `frameSize`.
juce::Image stripFrame (const juce::Image& strip, juce::Point<int> frameSize, int frame, int column);
bool samePixels (const juce::Image& a, const juce::Image& b);

// A fresh folder for as long as it lives, with the settings file every editor of the process uses
// inside it (the editors' injectable settings path), so no test touches the user's file.
class ScratchSettings
{
public:
    ScratchSettings();
    ~ScratchSettings();

    juce::File settingsFile() const;
    const juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (ScratchSettings)
};

// Records the addresses the editor would open in a browser, for as long as it lives.
class OpenedUrls
{
public:
    OpenedUrls();
    ~OpenedUrls();

    juce::StringArray urls;

private:
    std::function<void (const juce::URL&)> previous;
};

// Writes `text` straight into `file` (File::replaceWithText would go through a temporary file).
bool writeDirectly (const juce::File& file, const juce::String& text);

// Whether this process can write into a folder whatever its permissions say (it runs as root).
bool permissionsAreIgnored();

// One control of each kind against the real processor, placed as on the tape machine's panel, and
// a linear fader, which the knob mode never touches. Meters are left to the tests.
class TestEditor : public BaseEditor
{
public:
    explicit TestEditor (BaseProcessor& processor);

    using BaseEditor::setPanelHeight;

    Knob* recLevel = nullptr;
    Knob* wowFlutter = nullptr;
    Knob* fader = nullptr;
    Toggle* power = nullptr;
    ThreeWaySwitch* tapeType = nullptr;
};

// A scratch home, the real processor and the process-wide interface size put back afterwards.
class EditorTest : public ::testing::Test
{
protected:
    EditorTest();
    ~EditorTest() override;

    juce::RangedAudioParameter& parameter (const juce::String& id) { return *processor.parameterState.getParameter (id); }
    juce::String settingsFileText() const { return home.settingsFile().loadFileAsString(); }
    juce::var settingsOnDisk() const { return juce::JSON::parse (settingsFileText()); }

    // Writes the settings file the next editor reads.
    void writeSettings (const juce::String& text) const;

    ScratchSettings home;
    CalvoraProcessor processor;
};
} // namespace VNT::Testing
