#pragma once

#include "CalvoraComponents.h"
#include "CalvoraProcessor.h"
#include "editor/BaseEditor.h"

namespace VNT
{
// The front panel of the tape machine: twelve controls, two reels, and a compact view that
// hides the reels. Message thread only.
class CalvoraEditor : public BaseEditor
{
public:
    explicit CalvoraEditor (CalvoraProcessor& processor);
    ~CalvoraEditor() override;

    void resized() override;
    void showPanelHeight (int height) override;

    void showReelsMenu();
    void reelsMenuCallback (ReelsState s);
    // The reels menu as `showReelsMenu` builds it, for the tests.
    juce::PopupMenu createReelsMenu() const;

    static constexpr int fullHeight = 629;
    static constexpr int compactHeight = 331;

    bool isCollapsed() const noexcept { return collapsed; }
    ReelsState getReelsState() const noexcept { return reelsState; }
    Reel& getLeftReel() noexcept { return leftReel; }
    Reel& getRightReel() noexcept { return rightReel; }
    juce::Button& getCollapseButton() noexcept { return collapseButton; }
    juce::Button& getReelsButton() noexcept { return reelsButton; }
    juce::Component& getGradient() noexcept { return gradient; }
    const juce::Array<juce::Component*>& getCollapsibleComponents() const noexcept { return collapsibleComponents; }

private:
    void createControls();
    void readSettings();

    CalvoraProcessor& calvoraProcessor;
    ReelsState reelsState = sync;
    Reel rightReel, leftReel;
    TransparentButton reelsButton;
    TransparentButton collapseButton;
    Gradient gradient;
    // The controls that the compact view moves up with the deck.
    juce::Array<juce::Component*> collapsibleComponents;
    bool collapsed = false;
    // The view the listed controls are laid out for: they move only when this changes, so any
    // number of layout passes and toggles leaves every control where its view puts it.
    bool controlsCollapsed = false;
    int layoutDepth = 0;
    // Off while the view goes back to one the host shows whole: that is not the user's choice.
    bool storeLayout = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CalvoraEditor)
};
} // namespace VNT
