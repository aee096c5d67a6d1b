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

    void showReelsMenu();
    void reelsMenuCallback (ReelsState s);

    static constexpr int fullHeight = 629;
    static constexpr int compactHeight = 331;

    CalvoraProcessor& calvoraProcessor;
    bool collapsed = false;
    juce::Rectangle<int> fullBounds;
    juce::Array<juce::Component*> collapsibleComponents;
    TransparentButton collapseButton;
    Gradient gradient;
    std::unique_ptr<Reel> leftReel, rightReel;
    TransparentButton reelsButton;
    ReelsState reelsState = sync;
    int layoutDepth = 0;

private:
    void createControls();
    void readSettings();

    // The view the listed controls are laid out for: they move only when this changes, so any
    // number of layout passes and toggles leaves every control where its view puts it.
    bool controlsCollapsed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CalvoraEditor)
};
} // namespace VNT
