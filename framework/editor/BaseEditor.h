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

namespace VNT
{
// The maker's editor window: the panel picture, the bar along the bottom edge with the banner and
// the settings button, the About panel, and the registry that binds the product's controls to
// their parameters and feeds its meters. Message thread only.
class BaseEditor : public juce::AudioProcessorEditor, public juce::Timer
{
public:
    // `productResources` finds the product's embedded pictures ("Background_png", "About_png"
    // and the controls' strips). The processor must outlive the editor.
    BaseEditor (BaseProcessor& processor, ResourceLookup productResources);
    ~BaseEditor() override;

    void addKnob (Knob* knob, int parameterIndex);
    void addToggle (Toggle* toggle, int parameterIndex);
    void addThreeWaySwitch (ThreeWaySwitch* threeWaySwitch, int parameterIndex);
    void addMeter (Meter* meter, int meterIndex);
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

    // Opens a web address; replaceable so that tests need no browser.
    static std::function<void (const juce::URL&)> openUrl;

    // Public, as the processor's are: the product editor, the menu and the tests work with them.
    BaseProcessor& baseProcessor;
    int barHeight = 29;
    Menu menu;
    int editorWidth = 0, editorHeight = 0;
    PictureComponent background;
    ImageButton settingsButton;
    TransparentButton aboutButton;
    ImageButton bannerButton;
    About about;
    juce::OwnedArray<Knob> knobs;
    juce::OwnedArray<juce::AudioProcessorValueTreeState::SliderAttachment> knobAttachments;
    juce::OwnedArray<Toggle> toggles;
    juce::OwnedArray<juce::AudioProcessorValueTreeState::ButtonAttachment> toggleAttachments;
    juce::HashMap<int, Meter*> meters;
    juce::OwnedArray<ThreeWaySwitch> threeWaySwitches;
    juce::OwnedArray<juce::AudioProcessorValueTreeState::SliderAttachment> threeWaySwitchAttachments;
    juce::OwnedArray<juce::ParameterAttachment> parameterCallbacks;

private:
    void applyScale();
    juce::String parameterIdAt (int parameterIndex) const;
    template <typename Attachment, typename Control>
    void registerControl (Control* control, int parameterIndex, juce::OwnedArray<Control>& controls, juce::OwnedArray<Attachment>& attachments);

    float hostScale = 1.0f;
    float appliedScale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BaseEditor)
};
} // namespace VNT
