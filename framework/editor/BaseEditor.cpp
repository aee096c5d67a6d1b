/*
 * Builds the editor window: it makes the product's pictures findable, sizes the panel from the
 * panel picture plus the bar, and wires the bar's buttons and the About panel. Controls handed to
 * the registry are owned here and bound to parameters through attachments, while meters are polled
 * by the editor's own timer. The drawn scale is the host's scale times an interface size held at
 * file scope and shared by every editor listed in openEditors. When the panel changes size, the
 * host is asked to follow, and a one-shot HostCheck later either records the size as shown whole
 * or falls back to the last such size and posts a note in the bar.
 */
#include "BaseEditor.h"

#include "CommonBinaryData.h"
#include "HostWindow.h"

namespace VNT
{
namespace
{
    // The interface size chosen in the menu, shared by every open editor of the process.
    float interfaceScale = 1.0f;
    // Each editor adds itself in the constructor and removes itself in the destructor, so
    // setInterfaceScale reaches exactly the editors that are alive.
    juce::Array<BaseEditor*> openEditors;

    // The product's pictures must be findable before the first member that draws one is built.
    BaseProcessor& registerResources (BaseProcessor& processor, ResourceSet productResources)
    {
        // Returning the processor lets this run inside the initialiser of baseProcessor, which is
        // declared before the buttons and About panel whose initialisers call Pictures::get.
        Pictures::setProductResources (productResources);
        return processor;
    }
} // namespace

std::function<void (const juce::URL&)> BaseEditor::openUrl = [] (const juce::URL& url)
{ url.launchInDefaultBrowser(); };

std::function<std::optional<bool> (juce::Component&)> BaseEditor::hostShowsWholePanel = [] (juce::Component& c)
{ return hostWindowHoldsPanel (c); };

namespace
{
    juce::Font barFont()
    {
        int size = 0;
        const char* data = CommonBinaryData::getNamedResource ("source_sans_pro_otf", size);
        // Static, so the typeface is made once per process from the embedded font. If the resource
        // is missing, it stays null and the default font is used at the same height.
        static const auto typeface = data != nullptr ? juce::Typeface::createSystemTypefaceFor (data, (size_t) size) : juce::Typeface::Ptr();
        return typeface != nullptr ? juce::Font (juce::FontOptions (typeface).withHeight (12.0f)) : juce::Font (juce::FontOptions (12.0f));
    }
} // namespace

BaseEditor::BaseEditor (BaseProcessor& owner, ResourceSet productResources)
    : juce::AudioProcessorEditor (owner)
    , baseProcessor (registerResources (owner, productResources))
    , menu (*this)
    , settingsButton (Pictures::get ("settings_png"), 2, {})
    , bannerButton (Pictures::get ("banner_png"), 2, {})
    , about (owner.product.version, owner.product.buildNumber)
{
    aboutButton.setName ("TransparentButton");
    setOpaque (true);

    // The panel picture has two pixels per editor pixel. A 1000 by 800 picture gives an editor 500
    // wide and 400 + 29 = 429 high.
    const auto panel = Pictures::get ("Background_png");
    editorWidth = panel.getWidth() / 2;
    editorHeight = panel.getHeight() / 2 + barHeight;
    setBounds (0, 0, editorWidth, editorHeight);

    addAndMakeVisible (background);
    // Clicks on the panel picture reach this editor's mouseUp, so a right-click there opens the
    // menu.
    background.addMouseListener (this, false);
    background.setImage (panel);

    addAndMakeVisible (bannerButton);
    bannerButton.onClick = []
    { openUrl (juce::URL (VNT_VENDOR_WEBSITE)); };

    addAndMakeVisible (settingsButton);
    settingsButton.onClick = [this]
    { menu.show(); };

    aboutButton.setBounds (115, 105, 75, 75);
    addAndMakeVisible (aboutButton);
    aboutButton.onClick = [this]
    { about.toFront (true); };

    addAndMakeVisible (about);
    // About is added after the background and then sent behind it, so it stays covered until the
    // About button brings it to the front.
    about.toBack();

    barNote.setFont (barFont());
    barNote.setColour (juce::Label::textColourId, juce::Colour (0xffaeb1b5));
    barNote.setJustificationType (juce::Justification::centredRight);
    // The note never takes clicks, so the bar under it keeps working. addChildComponent adds it
    // hidden until checkHostFollowed shows it.
    barNote.setInterceptsMouseClicks (false, false);
    addChildComponent (barNote);

    hostCheck.check = [this]
    { checkHostFollowed(); };

    // The editor is registered before applyScale, so it picks up the shared interface size that
    // other editors have already set.
    openEditors.add (this);
    applyScale();
}

BaseEditor::~BaseEditor()
{
    openEditors.removeFirstMatchingValue (this);
    stopTimer();
}

//==============================================================================
juce::String BaseEditor::parameterIdAt (int parameterIndex) const
{
    // Out-of-range indices give an empty id, which no parameter matches, so the control is left
    // unbound.
    return juce::isPositiveAndBelow (parameterIndex, BaseProcessor::maxParameters) ? baseProcessor.parameterIds[parameterIndex] : juce::String();
}

// Shown on top of what is there, owned, named after its parameter and bound to it; an index that
// names no parameter leaves the control unbound.
template <typename Attachment, typename Control>
Control& BaseEditor::registerControl (std::unique_ptr<Control> control, int parameterIndex, juce::OwnedArray<Control>& controls, juce::OwnedArray<Attachment>& attachments)
{
    auto& added = *controls.add (control.release());
    addAndMakeVisible (added);
    const auto id = parameterIdAt (parameterIndex);
    added.setComponentID (id);
    // The component ID is set even when it is empty or names no parameter; only a found parameter
    // gets an attachment.
    if (baseProcessor.parameterState.getParameter (id) != nullptr)
        attachments.add (new Attachment (baseProcessor.parameterState, id, added));
    return added;
}

Knob& BaseEditor::addKnob (std::unique_ptr<Knob> knob, int parameterIndex)
{
    return registerControl (std::move (knob), parameterIndex, knobs, knobAttachments);
}

Toggle& BaseEditor::addToggle (std::unique_ptr<Toggle> toggle, int parameterIndex)
{
    return registerControl (std::move (toggle), parameterIndex, toggles, toggleAttachments);
}

ThreeWaySwitch& BaseEditor::addThreeWaySwitch (std::unique_ptr<ThreeWaySwitch> threeWaySwitch, int parameterIndex)
{
    return registerControl (std::move (threeWaySwitch), parameterIndex, threeWaySwitches, threeWaySwitchAttachments);
}

Meter& BaseEditor::addMeter (std::unique_ptr<Meter> meter, int meterIndex)
{
    // operator[] creates the slot on first use. Assigning into it destroys a meter already shown
    // for that index.
    auto& slot = meters[meterIndex];
    slot = std::move (meter);
    addAndMakeVisible (*slot);
    // Polling starts with the first meter, at 41 ms, or about 24 updates per second, and runs
    // until the editor is destroyed.
    if (!isTimerRunning())
        startTimer (41);
    return *slot;
}

Meter* BaseEditor::getMeter (int meterIndex) const
{
    const auto found = meters.find (meterIndex);
    return found != meters.end() ? found->second.get() : nullptr;
}

void BaseEditor::addParameterChangedCallback (int parameterIndex, std::function<void (float)> callback)
{
    auto* parameter = baseProcessor.parameterState.getParameter (parameterIdAt (parameterIndex));
    if (parameter == nullptr)
        return;

    // The callback is given no undo manager. sendInitialUpdate calls it at once with the current
    // value, so the caller starts in step with the parameter.
    auto* attachment = parameterCallbacks.add (new juce::ParameterAttachment (*parameter, std::move (callback), nullptr));
    attachment->sendInitialUpdate();
}

//==============================================================================
juce::PopupMenu::Options BaseEditor::popupMenuOptions()
{
    // The editor as target gives the menu the editor's scale; the area puts it at the mouse.
    const auto mouse = juce::Desktop::getMousePosition();
    return juce::PopupMenu::Options().withTargetComponent (this).withTargetScreenArea ({ mouse.x, mouse.y, 1, 1 });
}

void BaseEditor::mouseUp (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
        menu.show();
}

void BaseEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

void BaseEditor::resized()
{
    // For a 500 by 429 editor: the background is 500 by 400, the banner starts at y 402, the
    // settings button sits at x 454, and the note runs from x 180 for 500 - 46 - 8 - 180 = 266
    // pixels.
    const int w = editorWidth, h = editorHeight, b = barHeight;
    setBounds (0, 0, w, h);
    background.setBounds (0, 0, w, h - b);
    bannerButton.setBounds (2, h - b + 2, 171, 27);
    settingsButton.setBounds (w - 46, h - 28, 23, 27);
    barNote.setBounds (180, h - b, w - 46 - 8 - 180, b);
    about.setBounds (0, 0, w, h - b);
}

int BaseEditor::getControlParameterIndex (juce::Component& component)
{
    const auto id = component.getComponentID();
    // An empty ID or an unbound control returns -1 before the linear search through the
    // processor's parameter IDs.
    if (id.isEmpty() || baseProcessor.parameterState.getParameter (id) == nullptr)
        return -1;

    for (int i = 0; i < baseProcessor.numParameters; ++i)
        if (baseProcessor.parameterIds[i] == id)
            return i;
    return -1;
}

void BaseEditor::timerCallback()
{
    for (auto& [index, meter] : meters)
        meter->setValue (baseProcessor.dsp != nullptr ? baseProcessor.dsp->getMeterValue (index) : 0.0);
}

//==============================================================================
void BaseEditor::setScaleFactor (float newScale)
{
    // Zero, negative, NaN or infinite scales fall back to 1.
    hostScale = newScale > 0.0f && std::isfinite (newScale) ? newScale : 1.0f;
    applyScale();
}

float BaseEditor::getOwnInterfaceScale() const noexcept
{
    // While this editor waits to be reopened, its own scale overrides the shared one.
    return ownInterfaceScale.value_or (interfaceScale);
}

void BaseEditor::applyScale()
{
    const float total = hostScale * getOwnInterfaceScale();
    // The base class is told only when the product changes. A host scale of 2 and an interface
    // size of 1.5 give 3.
    if (!juce::exactlyEqual (total, appliedScale))
    {
        appliedScale = total;
        juce::AudioProcessorEditor::setScaleFactor (total);
    }
}

void BaseEditor::setInterfaceScale (float scale)
{
    const bool changed = !juce::exactlyEqual (scale, interfaceScale);
    interfaceScale = scale;
    for (auto* editor : openEditors)
    {
        // Each editor drops any scale it kept for itself. The size-change path runs only where the
        // scale it shows actually changed: either the shared value moved, or the editor had been
        // showing its own.
        const bool wasOwn = editor->ownInterfaceScale.has_value();
        editor->ownInterfaceScale.reset();
        editor->applyScale();
        if (changed || wasOwn)
            editor->panelSizeChanged();
    }
}

//==============================================================================
void BaseEditor::parentHierarchyChanged()
{
    juce::AudioProcessorEditor::parentHierarchyChanged();
    // The size the host opens the window at is one it shows whole.
    if (!lastFit.has_value() && getPeer() != nullptr)
        lastFit = Fit{ getOwnInterfaceScale(), editorHeight };
}

void BaseEditor::panelSizeChanged()
{
    barNote.setVisible (false);
    barNote.setText ({}, juce::dontSendNotification);
    askHostForSize();
    // Restarting the timer while it is running pushes the check back by the full delay.
    hostCheck.startTimer (hostCheckMilliseconds);
}

void BaseEditor::askHostForSize()
{
    // JUCE's LV2 wrapper asks its host for a new size only when the editor's bounds change, and a
    // new interface size changes only the editor's transform: a bounds change on the way makes it ask.
    if (baseProcessor.wrapperType == juce::AudioProcessor::wrapperType_LV2)
    {
        setSize (editorWidth, editorHeight + 1);
        // resized() sets the bounds back to the real height, so the bounds change twice and the
        // wrapper asks the host.
        resized();
    }
}

void BaseEditor::checkHostFollowed()
{
    const auto showsWhole = hostShowsWholePanel (*this);
    // When it cannot be told, or the window shows the whole panel, the current size becomes the
    // new fallback and no note appears.
    if (!showsWhole.has_value() || *showsWhole)
    {
        lastFit = Fit{ getOwnInterfaceScale(), editorHeight };
        return;
    }
    if (!lastFit.has_value())
        return;

    const auto fit = *lastFit;
    if (!juce::exactlyEqual (fit.interfaceScale, getOwnInterfaceScale()))
    {
        // The old scale is kept for this editor only; the shared scale keeps the new value.
        ownInterfaceScale = fit.interfaceScale;
        applyScale();
    }
    if (fit.panelHeight != editorHeight)
        showPanelHeight (fit.panelHeight);
    // The host is asked again so its window matches the size the panel went back to.
    askHostForSize();

    barNote.setText ("Reopen the window to see the new size", juce::dontSendNotification);
    barNote.setVisible (true);
}

void BaseEditor::showPanelHeight (int height)
{
    editorHeight = height;
    resized();
}

float BaseEditor::getInterfaceScale() noexcept
{
    return interfaceScale;
}
} // namespace VNT
