/*
 * Builds the editor for a tape-style plugin panel. It creates knobs, switches, meters and two
 * animated reels, and links tape speed and tape type changes to the reels. Controls that take part
 * in the compact layout are gathered in collapsibleComponents, and resized moves them whenever the
 * collapse button's toggle state changes. Stored settings are read at the end of construction, and
 * later changes to the reels state or the collapsed flag are written back through the menu's
 * settings and saved.
 */
#include "CalvoraEditor.h"

#include "PluginBinaryData.h"

#include <limits>

namespace VNT
{
namespace
{
    // Vertical distance, in pixels, that collapsible controls move between the full and compact
    // layouts in resized.
    constexpr int collapseShift = 298;

    // The pictures of the panel's first view decode side by side while the editor is built.
    ResourceLookup productPictures()
    {
        // The lookup is registered before the prefetch calls, which pass only a picture name.
        Pictures::setProductResources (&PluginBinaryData::getNamedResource);
        for (const auto* name : { "Background_png", "KnobRec_png", "VUNeedle_png" })
            Pictures::prefetch (name);
        // This runs as an argument to the BaseEditor constructor, so prefetching starts before the
        // base editor's body runs.
        return &PluginBinaryData::getNamedResource;
    }

    juce::String settingText (const juce::var& settings, const char* key, const char* fallback)
    {
        // A missing key yields the fallback, and a value of any kind is turned into text.
        return settings.getProperty (key, fallback).toString();
    }

    // A stored number of any JSON kind, kept inside the range of an int.
    int settingInt (const juce::var& settings, const char* key)
    {
        // A missing key yields 0, which reelsMenuCallback ignores.
        const auto value = settings.getProperty (key, 0);
        // Numeric text is parsed, for example "2" gives 2.
        if (value.isString())
            return value.toString().getIntValue();
        const double number = value;
        // NaN and infinities give 0. Other values are clamped and then truncated, for example 1e12
        // becomes INT_MAX and 2.7 becomes 2.
        return std::isfinite (number) ? (int) juce::jlimit ((double) std::numeric_limits<int>::min(), (double) std::numeric_limits<int>::max(), number) : 0;
    }
} // namespace

CalvoraEditor::CalvoraEditor (CalvoraProcessor& owner)
    : BaseEditor (owner, productPictures())
    , calvoraProcessor (owner)
{
    // Captured before any collapse. It supplies the expanded height and the gradient width.
    fullBounds = getLocalBounds();

    createControls();

    // Both reels receive the processor's transportRunning and the address of reelsState.
    rightReel = std::make_unique<Reel> ("RightReel_png", 12, juce::Rectangle<int> (492, 1, Reel::width, Reel::height), owner.transportRunning, &reelsState);
    leftReel = std::make_unique<Reel> ("LeftReel_png", 24, juce::Rectangle<int> (124, 1, Reel::width, Reel::height), owner.transportRunning, &reelsState);
    leftReel->setNumColumns (3);
    const auto panel = Pictures::get ("Background_png");
    // Finds the area the centred background picture covers. Each reel's backdrop is that area
    // shifted by the reel's own position, so it is in the reel's coordinates.
    const auto panelArea = juce::RectanglePlacement (juce::RectanglePlacement::centred).appliedTo (panel.getBounds().toFloat(), background.getBounds().toFloat());
    for (auto* reel : { rightReel.get(), leftReel.get() })
        reel->setBackdrop ({ panel, panelArea - reel->getPosition().toFloat() });
    addAndMakeVisible (*rightReel);
    addAndMakeVisible (*leftReel);

    // Any tape speed value above 0.5 switches both reels to fast.
    addParameterChangedCallback (tapeSpeedParameter, [this] (float value)
                                 {
                                     leftReel->setFast (value > 0.5f);
                                     rightReel->setFast (value > 0.5f); });
    // Only the left reel, set to 3 columns, follows tape type. The value is truncated to a column
    // index.
    addParameterChangedCallback (tapeTypeParameter, [this] (float value)
                                 { leftReel->setColumn ((int) value); });

    reelsButton.setBounds (370, 164, 238, 141);
    reelsButton.onClick = [this]
    { showReelsMenu(); };
    // Default state. readSettings replaces it only when a settings file exists.
    reelsState = sync;
    addAndMakeVisible (reelsButton);

    collapseButton.setBounds (395, 507, 187, 39);
    collapseButton.setClickingTogglesState (true);
    // The click toggles the state first, and resized then reads that state to pick the layout.
    collapseButton.onClick = [this]
    { resized(); };
    addAndMakeVisible (collapseButton);
    collapsibleComponents.add (&collapseButton);

    aboutButton.setBounds (71, 377, 97, 97);
    collapsibleComponents.add (&aboutButton);

    gradient.setBounds (0, 0, fullBounds.getWidth(), 35);
    // Hidden at first. resized shows it only in the compact layout.
    addChildComponent (gradient);

    // Runs last because it may call resized, which uses the reels and the collapsible list.
    readSettings();
}

CalvoraEditor::~CalvoraEditor()
{
    // The reels are destroyed in the body, before the remaining members and the base editor.
    leftReel.reset();
    rightReel.reset();
}

void CalvoraEditor::createControls()
{
    // Registers a control so resized shifts it when the layout collapses or expands.
    const auto add = [this] (juce::Component* control)
    { collapsibleComponents.add (control); };

    auto* power = new Toggle ("PowerButton_png", { 68, 512, 55, 35 }, false);
    power->inverted = true;
    addToggle (power, powerParameter);
    add (power);

    auto* noise = new Toggle ("NoiseButton_png", { 250, 512, 70, 35 }, false);
    noise->inverted = true;
    noise->setNumColumns (2);
    noise->setColumn (0);
    addToggle (noise, noiseParameter);
    add (noise);

    auto* meterLeft = new Toggle ("VUSwitchLeft_png", { 401, 463, 24, 17 }, false);
    meterLeft->inverted = true;
    addToggle (meterLeft, meterLeftParameter);
    add (meterLeft);

    auto* meterRight = new Toggle ("VUSwitchRight_png", { 560, 463, 24, 17 }, false);
    meterRight->inverted = true;
    addToggle (meterRight, meterRightParameter);
    add (meterRight);

    // Holding the right button on either level knob couples the two levels while it is held.
    const auto linkLevels = [this] (Knob& knob)
    {
        // The link stays active only between right button press and release.
        knob.onRightMouseDown = [this]
        { calvoraProcessor.levelLink->active = true; };
        knob.onRightMouseUp = [this]
        { calvoraProcessor.levelLink->active = false; };
    };

    auto* recLevel = new Knob ("KnobRec_png", 0, { 262, 429, 98, 98 }, false);
    linkLevels (*recLevel);
    addKnob (recLevel, recLevelParameter);
    add (recLevel);

    auto* pbkLevel = new Knob ("KnobRec_png", 0, { 715, 429, 98, 98 }, false);
    linkLevels (*pbkLevel);
    addKnob (pbkLevel, pbkLevelParameter);
    add (pbkLevel);

    auto* wowFlutter = new Knob ("KnobRec_png", 0, { 859, 429, 70, 70 }, false);
    addKnob (wowFlutter, wowFlutterParameter);
    add (wowFlutter);

    // Builds a horizontal multi-position switch with the given number of positions and picture
    // frames.
    const auto horizontalSwitch = [] (const char* picture, juce::Rectangle<int> bounds, int positions, int rows)
    {
        auto* s = new ThreeWaySwitch (picture, bounds);
        s->setSliderStyle (juce::Slider::LinearHorizontal);
        s->numPositions = positions;
        s->setNumFrames (rows);
        s->inverted = false;
        return s;
    };

    auto* tapeType = horizontalSwitch ("TapeTypeButton_png", { 113, 512, 145, 35 }, 3, 6);
    addThreeWaySwitch (tapeType, tapeTypeParameter);
    add (tapeType);

    auto* bias = horizontalSwitch ("BiasButton_png", { 680, 512, 145, 35 }, 3, 6);
    addThreeWaySwitch (bias, biasParameter);
    add (bias);

    auto* speed = horizontalSwitch ("SpeedButton_png", { 816, 512, 95, 35 }, 2, 4);
    addThreeWaySwitch (speed, tapeSpeedParameter);
    add (speed);

    auto* vuLeft = new ImageMeter ("VUNeedle_png", 0, { 342, 375, 135, 70 });
    // Meters are added with indices 0 and 1.
    addMeter (vuLeft, 0);
    add (vuLeft);

    auto* vuRight = new ImageMeter ("VUNeedle_png", 0, { 500, 375, 135, 70 });
    addMeter (vuRight, 1);
    add (vuRight);
}

void CalvoraEditor::readSettings()
{
    const auto file = menu.settingsFile;
    // Checked before reading so that, with no file, only the defaults below are applied.
    const bool exists = file.existsAsFile();
    const auto settings = Menu::readSettingsFile (file);

    // Any text other than "circular" selects linear.
    menu.setKnobMode (settingText (settings, "knob_mode", "linear") == "circular" ? Menu::knobCircular : Menu::knobLinear);

    const auto sensitivity = settingText (settings, "knob_sensitivity", "normal");
    menu.setKnobSensitivity (sensitivity == "low" ? Menu::sensitivityLow : sensitivity == "medium" ? Menu::sensitivityMedium
                                                                                                   : Menu::sensitivityNormal);

    const juce::StringArray sizes{ "xs", "s", "m", "l", "xl", "xxl" };
    const int size = sizes.indexOf (settingText (settings, "gui_size", "m"));
    // Offset from sizeXS by list index, so "l" (index 3) gives sizeXS + 3. Unknown text gives
    // sizeM.
    menu.setUiSize (size >= 0 ? (Menu::MenuChoice) (Menu::sizeXS + size) : Menu::sizeM);

    if (!exists)
        return;

    // The stored state is applied and saved again. A missing value gives 0, which changes nothing.
    reelsMenuCallback ((ReelsState) settingInt (settings, "reels_state"));

    const bool storedCollapsed = settings.getProperty ("collapsed", false);
    if (storedCollapsed != collapsed)
    {
        collapsed = storedCollapsed;
        // Set without notification so onClick does not fire. resized is then called directly.
        collapseButton.setToggleState (storedCollapsed, juce::dontSendNotification);
        resized();
    }
}

//==============================================================================
void CalvoraEditor::showReelsMenu()
{
    juce::PopupMenu reelsMenu;
    reelsMenu.addItem (sync, "Sync", true, reelsState == sync);
    reelsMenu.addItem (continuous, "Continuous", true, reelsState == continuous);
    reelsMenu.addItem (disabled, "Disabled", true, reelsState == disabled);

    // Asynchronous display. SafePointer skips the callback if the editor is deleted before a
    // choice is made.
    reelsMenu.showMenuAsync (juce::PopupMenu::Options(),
                             [safeThis = juce::Component::SafePointer<CalvoraEditor> (this)] (int result)
                             {
                                 if (safeThis != nullptr)
                                     safeThis->reelsMenuCallback ((ReelsState) result);
                             });
}

void CalvoraEditor::reelsMenuCallback (ReelsState s)
{
    // A result of 0 means the menu closed without a choice, so the state and settings stay
    // unchanged.
    if (s == 0)
        return;

    reelsState = s;
    menu.settings->setProperty ("reels_state", (int) s);
    menu.saveSettings();
}

//==============================================================================
void CalvoraEditor::resized()
{
    // Counts nested calls. Only the outermost call (depth 1) changes pictures, visibility and
    // positions.
    ++layoutDepth;
    collapsed = collapseButton.getToggleState();

    if (layoutDepth == 1)
    {
        editorHeight = collapsed ? compactHeight : fullBounds.getHeight();
        background.setPicture (collapsed ? "HalfBackground_png" : "Background_png");
        about.picture.setPicture (collapsed ? "HalfAbout_png" : "About_png");
        gradient.setVisible (collapsed);
        for (auto* reel : { leftReel.get(), rightReel.get() })
            if (reel != nullptr)
                reel->setVisible (!collapsed);
        reelsButton.setVisible (!collapsed);

        // controlsCollapsed records which layout the positions already reflect, so controls move
        // once per change.
        if (collapsed != controlsCollapsed)
        {
            for (auto* c : collapsibleComponents)
            {
                const int y = c->getY();
                // When collapsing, y 512 becomes 214, while a y of 298 or less moves down 300.
                // When expanding, y moves down 298 unless that reaches the full height.
                const int newY = collapsed ? (y >= collapseShift + 1 ? y - collapseShift : y + 300)
                                           : (y + collapseShift >= fullBounds.getHeight() ? y : y + collapseShift);
                c->setTopLeftPosition (c->getX(), newY);
            }
            controlsCollapsed = collapsed;

            // Each change of layout is stored and saved at once.
            menu.settings->setProperty ("collapsed", collapsed);
            menu.saveSettings();
        }
    }

    // The base layout runs on every call, including nested ones.
    BaseEditor::resized();
    --layoutDepth;
}
} // namespace VNT
