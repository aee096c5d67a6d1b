#include "EditorTestSupport.h"

#include "PanelLayout.h"
#include "PluginBinaryData.h"
#include "editor/Pictures.h"

#include <cstdlib>
#include <stdexcept>
#include <unistd.h>

namespace VNT::Testing
{
ResourceSet productResources()
{
    // The accessor, the table of resource names and its size come from the generated binary data.
    return { &PluginBinaryData::getNamedResource, PluginBinaryData::namedResourceList, PluginBinaryData::namedResourceListSize };
}

void pump (int milliseconds)
{
    // Handles queued messages and timers for that many milliseconds, then returns.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> position, juce::ModifierKeys mods, juce::Point<float> downPosition, bool dragged)
{
    // The event time and the mouse-down time are the same instant, with a click count of 1.
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(),
                             position,
                             mods,
                             juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation,
                             juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY,
                             &component,
                             &component,
                             now,
                             downPosition,
                             now,
                             1,
                             dragged);
}

void drag (juce::Component& component, juce::Point<float> from, juce::Point<float> to, juce::ModifierKeys::Flags button)
{
    // The same buttons are held through the press, the drag and the release.
    const juce::ModifierKeys held (button);
    // Calls the handlers directly, so no hit-testing or window takes part.
    component.mouseDown (mouseEvent (component, from, held, from, false));
    component.mouseDrag (mouseEvent (component, to, held, from, true));
    // A release still carries the button that was held.
    component.mouseUp (mouseEvent (component, to, held, from, true));
}

namespace
{
    void sendClick (juce::Component& component, juce::Point<float> at, juce::ModifierKeys::Flags button)
    {
        auto* peer = component.getPeer();
        // ASSERT_NE returns from this void function on failure, so a component without a window
        // sends nothing.
        ASSERT_NE (peer, nullptr);
        // Scales the point to window pixels, e.g. (10, 10) at scale 2 is sent as (20, 20); no
        // offset is added.
        const auto inWindow = at * juce::Component::getApproximateScaleFactorForComponent (&component);
        const auto send = [&] (juce::ModifierKeys mods)
        { peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inWindow, mods, juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis()); };
        // A move with no buttons, a press, then a release, so the peer sees a full click at one
        // point.
        send (juce::ModifierKeys());
        send (juce::ModifierKeys (button));
        send (juce::ModifierKeys());
    }
} // namespace

void clickInWindow (juce::Component& component, juce::Point<float> at, juce::ModifierKeys::Flags button)
{
    sendClick (component, at, button);
    // Lets the results the click posted run before the caller checks them.
    pump (30);
}

bool clickOpensMenu (juce::Component& component, juce::Point<float> at, juce::ModifierKeys::Flags button)
{
    sendClick (component, at, button);
    // Checked before any pumping; dismissAllActiveMenus returns whether a menu was open and closes
    // it.
    const bool opened = juce::PopupMenu::dismissAllActiveMenus();
    pump (20);
    return opened;
}

//==============================================================================
namespace
{
    // Sits where a component keeps its cached image, which every repaint request passes through.
    class RepaintCounter : public juce::CachedComponentImage
    {
    public:
        explicit RepaintCounter (std::shared_ptr<int> counter)
            : count (std::move (counter))
        {
        }

        void paint (juce::Graphics&) override {}
        // Each invalidation request, whole or partial, adds one to the shared count.
        bool invalidateAll() override { return ++*count, false; }
        bool invalidate (const juce::Rectangle<int>&) override { return ++*count, false; }
        void releaseResources() override {}

    private:
        // Shared so the count stays readable after the component deletes this object.
        std::shared_ptr<int> count;
    };
} // namespace

std::shared_ptr<int> countRepaints (juce::Component& component)
{
    auto count = std::make_shared<int> (0);
    component.setCachedComponentImage (new RepaintCounter (count)); // the component owns it
    *count = 0;
    return count;
}

//==============================================================================
juce::Image renderAtDoubleDensity (juce::Component& component)
{
    // Twice the size with a 2x transform, so a picture drawn at half its pixel size fills its own
    // pixels.
    juce::Image image (juce::Image::ARGB, component.getWidth() * 2, component.getHeight() * 2, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (2.0f));
    component.paintEntireComponent (g, true);
    return image;
}

juce::Image stripFrame (const juce::Image& strip, juce::Point<int> frameSize, int frame, int column)
{
    // Frames are stacked down a column and columns side by side; frame size (110, 70), frame 1,
    // column 2 is the area (220, 70, 110, 70).
    return strip.getClippedImage ({ column * frameSize.x, frame * frameSize.y, frameSize.x, frameSize.y });
}

bool samePixels (const juce::Image& a, const juce::Image& b)
{
    // Images of different sizes never match; otherwise every pixel is compared.
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

//==============================================================================
namespace
{
    // A new folder of its own even when several test programs start at the same moment.
    juce::File makeUniqueFolder()
    {
        // mkdtemp replaces the Xs in place and makes the folder in one step; on failure the path
        // is empty and the constructor throws.
        auto path = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("calvora-editor-home-XXXXXX").getFullPathName().toStdString();
        return juce::File (mkdtemp (path.data()) != nullptr ? juce::String (path) : juce::String());
    }
} // namespace

ScratchSettings::ScratchSettings()
    : folder (makeUniqueFolder())
{
    if (!folder.isDirectory())
        throw std::runtime_error ("cannot make a scratch settings folder");
    // From here on, every editor in the process reads and writes this file.
    UserSettings::setDefaultFile (settingsFile());
}

ScratchSettings::~ScratchSettings()
{
    // The default is cleared before the folder is deleted.
    UserSettings::setDefaultFile ({});
    if (!folder.isDirectory())
        return;

    // Folders a test made read-only must be writable again to be removed.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findDirectories))
        entry.getFile().setReadOnly (false);
    folder.setReadOnly (false);
    folder.deleteRecursively();
}

juce::File ScratchSettings::settingsFile() const
{
    // The file lives two folders deep, so writing it needs those folders first.
    return folder.getChildFile (".config/VantrellAudio/settings.json");
}

OpenedUrls::OpenedUrls()
    : previous (BaseEditor::openUrl)
{
    // Replaces the process-wide hook; each address is recorded as its full string, parameters
    // included.
    BaseEditor::openUrl = [this] (const juce::URL& url)
    { urls.add (url.toString (true)); };
}

OpenedUrls::~OpenedUrls()
{
    BaseEditor::openUrl = previous;
}

bool writeDirectly (const juce::File& file, const juce::String& text)
{
    juce::FileOutputStream out (file);
    // Rewinding and truncating reuse the file in place; no byte order mark is written and line
    // endings are kept.
    return out.openedOk() && out.setPosition (0) && out.truncate().wasOk() && out.writeText (text, false, false, nullptr);
}

bool permissionsAreIgnored()
{
    // An effective user ID of 0 is root.
    return geteuid() == 0;
}

//==============================================================================
TestEditor::TestEditor (BaseProcessor& owner)
    : BaseEditor (owner, productResources())
{
    // The three knobs share one picture; the fader is then made a vertical linear slider.
    recLevel = &addKnob (std::make_unique<Knob> ("KnobRec_png", PanelLayout::recLevel), recLevelParameter);
    wowFlutter = &addKnob (std::make_unique<Knob> ("KnobRec_png", PanelLayout::wowFlutter), wowFlutterParameter);

    fader = &addKnob (std::make_unique<Knob> ("KnobRec_png", juce::Rectangle<int> (700, 380, 30, 98)), pbkLevelParameter);
    fader->setSliderStyle (juce::Slider::LinearVertical);

    power = &addToggle (std::make_unique<Toggle> ("PowerButton_png", PanelLayout::power.bounds), powerParameter);

    tapeType = &addThreeWaySwitch (std::make_unique<ThreeWaySwitch> ("TapeTypeButton_png", PanelLayout::tapeType.bounds), tapeTypeParameter);
    tapeType->setSliderStyle (juce::Slider::LinearHorizontal);
}

//==============================================================================
EditorTest::EditorTest()
{
    // Registered before any editor is made, so pictures are looked up in the product's resources.
    Pictures::setProductResources (productResources());
}

EditorTest::~EditorTest()
{
    // The interface size is shared by every editor of the process.
    BaseEditor::setInterfaceScale (1.0f);
}

void EditorTest::writeSettings (const juce::String& text) const
{
    const auto file = home.settingsFile();
    // An ASSERT in this void helper returns from the helper only; the calling test goes on.
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (file.replaceWithText (text));
}
} // namespace VNT::Testing
