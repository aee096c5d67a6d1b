#pragma once

#include "About.h"
#include "Buttons.h"
#include "Knob.h"
#include "Menu.h"
#include "Meter.h"
#include "PictureComponent.h"
#include "Pictures.h"
#include "ThreeWaySwitch.h"
#include "Toggle.h"
#include "processor/BaseProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace VNT
{
// The maker's editor window: the panel picture, the bar along the bottom edge with the banner and
// the settings button, the About panel, and the registry that binds the product's controls to
// their parameters and feeds its meters. Message thread only.
class BaseEditor : public juce::AudioProcessorEditor, public juce::Timer
{
public:
    static constexpr int barHeight = 29;

    // `productResources` finds the product's embedded pictures ("Background_png", "About_png"
    // and the controls' strips). The processor must outlive the editor.
    BaseEditor (BaseProcessor& processor, ResourceSet productResources);
    ~BaseEditor() override;

    // The registry owns what it is given, shows it on top of what is there and binds it to the
    // parameter at `parameterIndex` (an index that names no parameter leaves it unbound).
    Knob& addKnob (std::unique_ptr<Knob> knob, int parameterIndex);
    Toggle& addToggle (std::unique_ptr<Toggle> toggle, int parameterIndex);
    ThreeWaySwitch& addThreeWaySwitch (std::unique_ptr<ThreeWaySwitch> threeWaySwitch, int parameterIndex);
    // The meter shows the engine's meter `meterIndex`; a second meter for an index replaces the first.
    Meter& addMeter (std::unique_ptr<Meter> meter, int meterIndex);
    void addParameterChangedCallback (int parameterIndex, std::function<void (float)> callback);

    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    int getControlParameterIndex (juce::Component& component) override;
    void timerCallback() override;

    // The host's scale (high-density screens) times the interface size chosen in the menu.
    void setScaleFactor (float newScale) override;
    // The interface size of every open editor of the process.
    static void setInterfaceScale (float scale);
    static float getInterfaceScale() noexcept;

    // Where a pop-up menu of this editor opens: at the mouse, drawn at the editor's scale.
    juce::PopupMenu::Options popupMenuOptions();

    // After the panel changed its own size (interface size, compact view): the host is asked for
    // the new size through the plug-in format's own request, and a moment later the panel checks
    // that the host's window followed. Where it did not, the panel goes back to the last size the
    // host showed whole, so the bar and every control stay in reach, and says in its bar that the
    // new size (already in the settings file) shows when the window is reopened.
    void panelSizeChanged();
    // The line shown in the bar; empty when there is nothing to say.
    juce::String getBarNote() const { return barNote.getText(); }

    // Opens a web address; replaceable so that tests need no browser.
    static std::function<void (const juce::URL&)> openUrl;
    // Whether the host's window shows the whole panel (nothing when it cannot be told);
    // replaceable so that tests can play a host that does not follow.
    static std::function<std::optional<bool> (juce::Component&)> hostShowsWholePanel;
    // How long a host gets to follow before the panel goes back: hosts resize their windows
    // asynchronously, some only after their own next redraw.
    static constexpr int hostCheckMilliseconds = 1000;

    BaseProcessor& getProcessor() const noexcept { return baseProcessor; }
    Menu& getMenu() noexcept { return menu; }
    About& getAbout() noexcept { return about; }
    PictureComponent& getBackground() noexcept { return background; }
    juce::Button& getSettingsButton() noexcept { return settingsButton; }
    juce::Button& getBannerButton() noexcept { return bannerButton; }
    juce::Button& getAboutButton() noexcept { return aboutButton; }
    const juce::OwnedArray<Knob>& getKnobs() const noexcept { return knobs; }
    const juce::OwnedArray<Toggle>& getToggles() const noexcept { return toggles; }
    const juce::OwnedArray<ThreeWaySwitch>& getThreeWaySwitches() const noexcept { return threeWaySwitches; }
    // The meter shown for the engine's meter `meterIndex`, or null.
    Meter* getMeter (int meterIndex) const;
    int getNumMeters() const noexcept { return (int) meters.size(); }

protected:
    // The panel's size in editor pixels, bar included; the product editor changes the height for
    // its compact view.
    void setPanelHeight (int height) noexcept { editorHeight = height; }
    int getPanelWidth() const noexcept { return editorWidth; }
    int getPanelHeight() const noexcept { return editorHeight; }

    // Shows the view of that panel height again without storing it (going back to a size the host
    // shows whole).
    virtual void showPanelHeight (int height);

    void parentHierarchyChanged() override;

private:
    void applyScale();
    float getOwnInterfaceScale() const noexcept;
    void checkHostFollowed();
    void askHostForSize();
    juce::String parameterIdAt (int parameterIndex) const;
    template <typename Attachment, typename Control>
    Control& registerControl (std::unique_ptr<Control> control, int parameterIndex, juce::OwnedArray<Control>& controls, juce::OwnedArray<Attachment>& attachments);

    // First in, last out: the pictures stay while any member of any open editor can draw them.
    Pictures::User pictureUser;
    BaseProcessor& baseProcessor;
    Menu menu;
    int editorWidth = 0, editorHeight = 0;
    PictureComponent background;
    ImageButton settingsButton;
    TransparentButton aboutButton;
    ImageButton bannerButton;
    About about;
    // Controls before their attachments, so an attachment never outlives its control.
    juce::OwnedArray<Knob> knobs;
    juce::OwnedArray<juce::AudioProcessorValueTreeState::SliderAttachment> knobAttachments;
    juce::OwnedArray<Toggle> toggles;
    juce::OwnedArray<juce::AudioProcessorValueTreeState::ButtonAttachment> toggleAttachments;
    juce::OwnedArray<ThreeWaySwitch> threeWaySwitches;
    juce::OwnedArray<juce::AudioProcessorValueTreeState::SliderAttachment> threeWaySwitchAttachments;
    std::map<int, std::unique_ptr<Meter>> meters;
    juce::OwnedArray<juce::ParameterAttachment> parameterCallbacks;

    float hostScale = 1.0f;
    float appliedScale = 1.0f;

    // The size the host last showed whole, and this editor's own interface size while it waits to
    // be reopened at a size its host does not follow.
    struct Fit
    {
        float interfaceScale;
        int panelHeight;
    };
    std::optional<Fit> lastFit;
    std::optional<float> ownInterfaceScale;
    juce::Label barNote;
    struct HostCheck : juce::Timer
    {
        std::function<void()> check;
        void timerCallback() override
        {
            stopTimer();
            check();
        }
    } hostCheck;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BaseEditor)
};
} // namespace VNT
