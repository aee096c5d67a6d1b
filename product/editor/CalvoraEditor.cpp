/*
 * Builds the front panel. It registers the product pictures, creates the controls and the two
 * reels, places the reels over the panel picture, and then applies the stored user settings. The
 * collapse button's toggle state decides the view. resized reads that state, switches pictures,
 * heights and visibility, and moves the listed controls by the compact shift only when the view
 * really changes. The reels menu writes its choice into a state the reels read through a pointer
 * and saves it to the settings. Host-driven height changes go through showPanelHeight, which
 * changes the view without storing it.
 */
#include "CalvoraEditor.h"

#include "PanelLayout.h"
#include "PluginBinaryData.h"

#include <limits>

namespace VNT
{
namespace
{
    // The panel picture decodes on the other core while the bar and the controls are built.
    ResourceSet productPictures()
    {
        // Registered before the base editor is built, because the base constructor receives this
        // set.
        const ResourceSet pictures{ &PluginBinaryData::getNamedResource, PluginBinaryData::namedResourceList, PluginBinaryData::namedResourceListSize };
        Pictures::setProductResources (pictures);
        Pictures::prefetch ("Background_png");
        return pictures;
    }

    juce::String pictureOf (const PanelLayout::Control& control)
    {
        return juce::String (control.picture) + "_png";
    }

    juce::String settingText (const juce::var& settings, const juce::Identifier& key, const char* fallback)
    {
        return settings.getProperty (key, fallback).toString();
    }

    // A stored number of any JSON kind, kept inside the range of an int.
    int settingInt (const juce::var& settings, const juce::Identifier& key)
    {
        const auto value = settings.getProperty (key, 0);
        if (value.isString())
            return value.toString().getIntValue();
        const double number = value;
        return std::isfinite (number) ? (int) juce::jlimit ((double) std::numeric_limits<int>::min(), (double) std::numeric_limits<int>::max(), number) : 0;
    }
} // namespace

CalvoraEditor::CalvoraEditor (CalvoraProcessor& owner)
    : BaseEditor (owner, productPictures())
    , calvoraProcessor (owner)
    , rightReel ("RightReel_png", PanelLayout::rightReelFrames, juce::Rectangle<int> (Reel::width, Reel::height).withPosition (PanelLayout::rightReelOrigin), owner.transportRunning, &reelsState)
    , leftReel ("LeftReel_png", PanelLayout::leftReelFrames, juce::Rectangle<int> (Reel::width, Reel::height).withPosition (PanelLayout::leftReelOrigin), owner.transportRunning, &reelsState)
{
    createControls();

    leftReel.setNumColumns (PanelLayout::leftReelColumns);
    const auto panel = Pictures::get ("Background_png");
    // Where the panel picture lands when centred in the background component, in editor
    // coordinates.
    const auto panelArea = juce::RectanglePlacement (juce::RectanglePlacement::centred).appliedTo (panel.getBounds().toFloat(), getBackground().getBounds().toFloat());
    for (auto* reel : { &rightReel, &leftReel })
    {
        // Offsetting by the reel's position puts the panel area into the reel's own coordinates,
        // so each reel draws the part of the panel it covers.
        reel->setBackdrop ({ panel, panelArea - reel->getPosition().toFloat() });
        addAndMakeVisible (reel);
    }

    // Above half the range, both reels switch to their faster timer.
    addParameterChangedCallback (tapeSpeedParameter, [this] (float value)
                                 {
                                     leftReel.setFast (value > 0.5f);
                                     rightReel.setFast (value > 0.5f); });
    // The tape type, truncated to an int, picks the left reel's picture column. Only the left
    // reel's strip was given columns above.
    addParameterChangedCallback (tapeTypeParameter, [this] (float value)
                                 { leftReel.setColumn ((int) value); });

    reelsButton.setBounds (PanelLayout::reelsSpot);
    reelsButton.onClick = [this]
    { showReelsMenu(); };
    addAndMakeVisible (reelsButton);

    collapseButton.setBounds (PanelLayout::collapseSpot);
    collapseButton.setClickingTogglesState (true);
    // The button toggles itself before onClick runs, so resized reads the new state.
    // panelSizeChanged follows once the layout is done.
    collapseButton.onClick = [this]
    {
        resized();
        panelSizeChanged();
    };
    addAndMakeVisible (collapseButton);
    // The collapse and about buttons move with the controls in the compact view.
    collapsibleComponents.add (&collapseButton);

    getAboutButton().setBounds (PanelLayout::aboutSpot);
    collapsibleComponents.add (&getAboutButton());

    gradient.setBounds (0, 0, getPanelWidth(), 35);
    // Added hidden, because only the compact view shows the shading.
    addChildComponent (gradient);

    // Runs last because it may call resized, which needs every listed component and both reels to
    // exist.
    readSettings();
}

CalvoraEditor::~CalvoraEditor() = default;

void CalvoraEditor::createControls()
{
    const auto add = [this] (juce::Component& control)
    { collapsibleComponents.add (&control); };

    const auto toggle = [this, &add] (const PanelLayout::Control& place, int parameterIndex) -> Toggle&
    {
        auto& t = addToggle (std::make_unique<Toggle> (pictureOf (place), place.bounds), parameterIndex);
        t.setInverted (true);
        t.setNumColumns (place.columns);
        add (t);
        return t;
    };
    // Each toggle is inverted and cut into its place's number of columns. The noise toggle is also
    // fixed to column 0.
    toggle (PanelLayout::power, powerParameter);
    toggle (PanelLayout::noise, noiseParameter).setColumn (0);
    toggle (PanelLayout::meterLeftSource, meterLeftParameter);
    toggle (PanelLayout::meterRightSource, meterRightParameter);

    // Holding the right button on either level knob couples the two levels while it is held.
    const auto knob = [this, &add] (const PanelLayout::Control& place, int parameterIndex, bool linksLevels)
    {
        auto& k = addKnob (std::make_unique<Knob> (pictureOf (place), place.bounds), parameterIndex);
        if (linksLevels)
        {
            // Dereferences levelLink, so the processor must have created it before these knobs are
            // clicked.
            k.onRightMouseDown = [this]
            { calvoraProcessor.levelLink->active = true; };
            k.onRightMouseUp = [this]
            { calvoraProcessor.levelLink->active = false; };
        }
        add (k);
    };
    knob (PanelLayout::recLevelKnob, recLevelParameter, true);
    knob (PanelLayout::pbkLevelKnob, pbkLevelParameter, true);
    knob (PanelLayout::wowFlutterKnob, wowFlutterParameter, false);

    const auto horizontalSwitch = [this, &add] (const PanelLayout::Control& place, int parameterIndex, int positions)
    {
        auto s = std::make_unique<ThreeWaySwitch> (pictureOf (place), place.bounds);
        s->setSliderStyle (juce::Slider::LinearHorizontal);
        s->setNumPositions (positions);
        s->setNumFrames (place.frames);
        s->setInverted (false);
        add (addThreeWaySwitch (std::move (s), parameterIndex));
    };
    horizontalSwitch (PanelLayout::tapeType, tapeTypeParameter, 3);
    horizontalSwitch (PanelLayout::bias, biasParameter, 3);
    horizontalSwitch (PanelLayout::speed, tapeSpeedParameter, 2);

    // The needles take meter indices 0 and 1 in this order: left, then right.
    int meterIndex = 0;
    for (const auto* place : { &PanelLayout::meterLeftNeedle, &PanelLayout::meterRightNeedle })
        add (addMeter (std::make_unique<ImageMeter> (pictureOf (*place), place->bounds.getPosition()), meterIndex++));
}

void CalvoraEditor::readSettings()
{
    auto& settingsMenu = getMenu();
    const auto file = settingsMenu.getSettings().getFile();
    const bool exists = file.existsAsFile();
    const auto settings = UserSettings::readFile (file);

    // These three fall back to defaults when the file or a key is missing. An unknown size string
    // gives indexOf -1 and so medium, while "l" gives index 3, which is sizeXS + 3.
    settingsMenu.setKnobMode (settingText (settings, UserSettings::knobMode, "linear") == "circular" ? Menu::knobCircular : Menu::knobLinear);

    const auto sensitivity = settingText (settings, UserSettings::knobSensitivity, "normal");
    settingsMenu.setKnobSensitivity (sensitivity == "low" ? Menu::sensitivityLow : sensitivity == "medium" ? Menu::sensitivityMedium
                                                                                                           : Menu::sensitivityNormal);

    const juce::StringArray sizes{ "xs", "s", "m", "l", "xl", "xxl" };
    const int size = sizes.indexOf (settingText (settings, UserSettings::guiSize, "m"));
    settingsMenu.setUiSize (size >= 0 ? (Menu::MenuChoice) (Menu::sizeXS + size) : Menu::sizeM);

    // Without a settings file, the reels stay in sync and the panel stays full, and
    // reelsMenuCallback does not save.
    if (!exists)
        return;

    // A missing or zero value is ignored by reelsMenuCallback's check for a dismissed menu.
    reelsMenuCallback ((ReelsState) settingInt (settings, UserSettings::reelsState));

    const bool storedCollapsed = settings.getProperty (UserSettings::collapsed, false);
    if (storedCollapsed != collapsed)
    {
        collapsed = storedCollapsed;
        // Set without notification so that onClick, and with it panelSizeChanged, does not fire
        // while the editor is being built.
        collapseButton.setToggleState (storedCollapsed, juce::dontSendNotification);
        resized();
    }
}

//==============================================================================
juce::PopupMenu CalvoraEditor::createReelsMenu() const
{
    // Item ids are the ReelsState values, and the current state is ticked.
    juce::PopupMenu reelsMenu;
    reelsMenu.addItem (sync, "Sync", true, reelsState == sync);
    reelsMenu.addItem (continuous, "Continuous", true, reelsState == continuous);
    reelsMenu.addItem (disabled, "Disabled", true, reelsState == disabled);
    return reelsMenu;
}

void CalvoraEditor::showReelsMenu()
{
    // The menu returns after this editor may have been deleted, so the SafePointer turns a late
    // result into nothing.
    createReelsMenu().showMenuAsync (popupMenuOptions(),
                                     [safeThis = juce::Component::SafePointer<CalvoraEditor> (this)] (int result)
                                     {
                                         if (safeThis != nullptr)
                                             safeThis->reelsMenuCallback ((ReelsState) result);
                                     });
}

void CalvoraEditor::reelsMenuCallback (ReelsState s)
{
    // A dismissed menu returns 0 and leaves the state and the settings as they were.
    if (s == 0)
        return;

    // The reels read this through their pointer, so the next timer tick uses it.
    reelsState = s;
    getMenu().getSettings().set (UserSettings::reelsState, (int) s);
    getMenu().saveSettings();
}

//==============================================================================
void CalvoraEditor::resized()
{
    // Calls nested inside this one, from the base layout or the height change, reach depth 2 or
    // more. They skip the view switch and only run the base layout.
    ++layoutDepth;
    collapsed = collapseButton.getToggleState();

    if (layoutDepth == 1)
    {
        setPanelHeight (collapsed ? compactHeight : fullHeight);
        getBackground().setPicture (collapsed ? "HalfBackground_png" : "Background_png");
        getAbout().picture.setPicture (collapsed ? "HalfAbout_png" : "About_png");
        gradient.setVisible (collapsed);
        leftReel.setVisible (!collapsed);
        rightReel.setVisible (!collapsed);
        reelsButton.setVisible (!collapsed);

        if (collapsed != controlsCollapsed)
        {
            constexpr int shift = PanelLayout::compactShift;
            for (auto* c : collapsibleComponents)
            {
                const int y = c->getY();
                // With a shift of s, collapsing moves a control at y = s + 40 up to 40, and
                // expanding moves it back to s + 40. Collapsing moves a control at s or above down
                // by 300 instead. Expanding leaves a control where it is if adding s would reach
                // fullHeight.
                const int newY = collapsed ? (y >= shift + 1 ? y - shift : y + 300)
                                           : (y + shift >= fullHeight ? y : y + shift);
                c->setTopLeftPosition (c->getX(), newY);
            }
            controlsCollapsed = collapsed;

            // False only inside showPanelHeight, so only the user's own toggling is saved.
            if (storeLayout)
            {
                getMenu().getSettings().set (UserSettings::collapsed, collapsed);
                getMenu().saveSettings();
            }
        }
    }

    BaseEditor::resized();
    --layoutDepth;
}

void CalvoraEditor::showPanelHeight (int height)
{
    // Restored when the function returns, even if the layout calls back into the editor.
    const juce::ScopedValueSetter<bool> notStored (storeLayout, false);
    // Only the compact height selects the compact view; any other height gives the full one.
    collapseButton.setToggleState (height == compactHeight, juce::dontSendNotification);
    resized();
}
} // namespace VNT
