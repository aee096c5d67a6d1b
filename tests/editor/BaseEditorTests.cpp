/*
 * Exercises the plugin editor against a real processor. The tests cover its layout of panel
 * picture, bar and About panel, the binding of controls to parameters, the meters fed by a timer,
 * and how parameter changes travel between host and editor. BaseEditorTest builds a TestEditor for
 * the fixture's processor in SetUp and releases it in TearDown. Host changes are made from a
 * separate thread, and pumpUntil runs the message loop until the updates that arrive later have
 * landed. HostView logs the processor's listener calls, and WindowClickTest puts the editor on the
 * desktop so that clicks are routed by real hit testing.
 */
#include "EditorTestSupport.h"

#include <thread>
#include <vector>

namespace VNT::Testing
{
namespace
{
    // What the processor tells a host: value changes and change gestures, by parameter index.
    struct HostView : juce::AudioProcessorListener
    {
        // Each notification is logged as a short string such as "begin 1", so whole sequences can
        // be compared; audioProcessorChanged is ignored.
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { events.add ("change " + juce::String (index)); }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { events.add ("begin " + juce::String (index)); }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { events.add ("end " + juce::String (index)); }

        juce::StringArray events;
    };

    class BaseEditorTest : public EditorTest
    {
    protected:
        void SetUp() override
        {
            editor = std::make_unique<TestEditor> (processor);
            // The settings file must lie under the test's home folder, so that checking whether it
            // exists never looks at anything outside that folder.
            ASSERT_TRUE (editor->getMenu().getSettings().getFile().isAChildOf (home.folder));
        }

        void TearDown() override { editor.reset(); }

        // A host moving a parameter from a thread of its own.
        void setFromHostThread (const juce::String& id, float normalised)
        {
            // The lambda captures by reference, which is sound only because join waits for the
            // thread. Updates the editor receives on the message thread may still be pending after
            // the join.
            std::thread host ([&]
                              { parameter (id).setValueNotifyingHost (normalised); });
            host.join();
        }

        // Gives the stacking order: index 0 is the back-most child and the last index is the
        // front-most.
        int childIndex (juce::Component& child) const { return editor->getIndexOfChildComponent (&child); }

        std::unique_ptr<TestEditor> editor;
    };
} // namespace

TEST_F (BaseEditorTest, WindowIsThePanelPictureAndTheBar)
{
    // The window is 980 by 629: a 600-pixel panel picture above a 29-pixel bar, with the About
    // panel covering exactly the picture.
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 980, 629));
    EXPECT_EQ (editor->getBackground().getBounds(), juce::Rectangle<int> (0, 0, 980, 600));
    EXPECT_EQ (editor->getBannerButton().getBounds(), juce::Rectangle<int> (2, 602, 171, 27));
    EXPECT_EQ (editor->getSettingsButton().getBounds(), juce::Rectangle<int> (934, 601, 23, 27));
    EXPECT_EQ (editor->getAbout().getBounds(), juce::Rectangle<int> (0, 0, 980, 600));
    EXPECT_EQ (editor->getAboutButton().getBounds(), juce::Rectangle<int> (115, 105, 75, 75));
    EXPECT_EQ (editor->getAboutButton().getName(), "TransparentButton");
    EXPECT_TRUE (editor->isOpaque());

    // The About panel is hidden at the back; the bar's buttons lie above the picture.
    EXPECT_EQ (childIndex (editor->getAbout()), 0);
    EXPECT_EQ (childIndex (editor->getBackground()), 1);
    EXPECT_LT (childIndex (editor->getBackground()), childIndex (editor->getBannerButton()));
    EXPECT_LT (childIndex (editor->getBannerButton()), childIndex (editor->getSettingsButton()));
    EXPECT_LT (childIndex (editor->getSettingsButton()), childIndex (editor->getAboutButton()));
    EXPECT_LT (childIndex (editor->getAboutButton()), childIndex (*editor->recLevel));
}

TEST_F (BaseEditorTest, ANewHeightMovesTheBarToTheNewBottomEdge)
{
    // The bar's buttons keep their offsets from the bottom edge: 331 - 27 = 304 for the banner,
    // one pixel higher for the settings button, and 331 - 29 = 302 for the picture's height.
    editor->setPanelHeight (331);
    editor->resized();
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 980, 331));
    EXPECT_EQ (editor->getBannerButton().getBounds(), juce::Rectangle<int> (2, 304, 171, 27));
    EXPECT_EQ (editor->getSettingsButton().getBounds(), juce::Rectangle<int> (934, 303, 23, 27));
    EXPECT_EQ (editor->getBackground().getBounds(), juce::Rectangle<int> (0, 0, 980, 302));
}

TEST_F (BaseEditorTest, RegisteredControlsBecomeVisibleChildrenNamedAfterTheirParameters)
{
    for (auto* control : std::vector<juce::Component*>{ editor->recLevel, editor->power, editor->tapeType })
    {
        EXPECT_TRUE (control->isVisible());
        EXPECT_EQ (control->getParentComponent(), editor.get());
    }
    EXPECT_EQ (editor->recLevel->getComponentID(), "Rec Level");
    EXPECT_EQ (editor->power->getComponentID(), "Power");
    EXPECT_EQ (editor->tapeType->getComponentID(), "Tape Type");

    // The attachment hands each control its parameter's range and current value.
    EXPECT_EQ (editor->tapeType->getMaximum(), 2.0);
    EXPECT_EQ (editor->tapeType->getValue(), 2.0);
    EXPECT_EQ (editor->recLevel->getValue(), 0.5);
    EXPECT_TRUE (editor->power->getToggleState());
}

TEST_F (BaseEditorTest, HostChangesMoveTheControls)
{
    setFromHostThread ("Rec Level", 0.25f);
    setFromHostThread ("Power", 0.0f);
    setFromHostThread ("Tape Type", 0.0f);

    // A change from another thread reaches the controls later, so the loop is pumped until all
    // three controls agree.
    EXPECT_TRUE (pumpUntil ([&]
                            { return juce::approximatelyEqual (editor->recLevel->getValue(), 0.25)
                                     && !editor->power->getToggleState()
                                     && juce::exactlyEqual (editor->tapeType->getValue(), 0.0); }));
    // The shown picture frame follows the value as well as the slider state.
    EXPECT_EQ (editor->recLevel->getFrameIndex(), 25);
    EXPECT_EQ (editor->tapeType->getFrameIndex(), 2); // as built, a switch is inverted
}

TEST_F (BaseEditorTest, UserEditsReachTheHostAsGestures)
{
    HostView host;
    processor.addListener (&host);

    // A 43-pixel upward drag from the knob's centre raises rec level from 0.5 to above 0.6. The
    // host must see one gesture: begin first, end last and changes between.
    drag (*editor->recLevel, { 49.0f, 49.0f }, { 49.0f, 49.0f - 43.0f }, juce::ModifierKeys::leftButtonModifier);
    EXPECT_GT (parameter ("Rec Level").getValue(), 0.6f);
    EXPECT_EQ (host.events[0], "begin 1");
    EXPECT_TRUE (host.events.contains ("change 1"));
    EXPECT_EQ (host.events[host.events.size() - 1], "end 1");

    host.events.clear();
    editor->power->triggerClick();
    // The toggle's click is delivered through the message loop, hence the wait for the closing
    // "end 0".
    ASSERT_TRUE (pumpUntil ([&]
                            { return host.events.contains ("end 0"); }));
    EXPECT_EQ (host.events, juce::StringArray ({ "begin 0", "change 0", "end 0" }));
    EXPECT_EQ (parameter ("Power").getCurrentValueAsText(), "Off");

    // A press at the left end of the tape type switch chooses its first position.
    host.events.clear();
    drag (*editor->tapeType, { 2.0f, 17.0f }, { 2.0f, 17.0f }, juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ (parameter ("Tape Type").getCurrentValueAsText(), "Black");
    EXPECT_EQ (host.events[0], "begin 5");
    EXPECT_EQ (host.events[host.events.size() - 1], "end 5");

    processor.removeListener (&host);
}

TEST_F (BaseEditorTest, ControlsAnswerWithTheirParameterIndex)
{
    // A meter is not bound to any parameter, so it answers -1 like the bar's buttons, the picture
    // and the editor itself.
    auto* meter = &editor->addMeter (std::make_unique<ImageMeter> ("VUNeedle_png", juce::Point<int> (342, 375)), 0);

    // Each registered control reports the parameter index it was added with.
    EXPECT_EQ (editor->getControlParameterIndex (*editor->power), 0);
    EXPECT_EQ (editor->getControlParameterIndex (*editor->recLevel), 1);
    EXPECT_EQ (editor->getControlParameterIndex (*editor->fader), 2);
    EXPECT_EQ (editor->getControlParameterIndex (*editor->tapeType), 5);
    EXPECT_EQ (editor->getControlParameterIndex (*editor->wowFlutter), 7);
    EXPECT_EQ (editor->getControlParameterIndex (*meter), -1);
    EXPECT_EQ (editor->getControlParameterIndex (editor->getBannerButton()), -1);
    EXPECT_EQ (editor->getControlParameterIndex (editor->getSettingsButton()), -1);
    EXPECT_EQ (editor->getControlParameterIndex (editor->getBackground()), -1);
    EXPECT_EQ (editor->getControlParameterIndex (*editor), -1);
}

TEST_F (BaseEditorTest, AControlForAMissingParameterStaysUnbound)
{
    // Past the last parameter, before the first, and past the processor's capacity.
    for (const int index : { 20, -1, 64 })
    {
        auto* stray = &editor->addToggle (std::make_unique<Toggle> ("PowerButton_png", juce::Rectangle<int> (100, 100, 40, 40)), index);
        EXPECT_TRUE (stray->isVisible());
        EXPECT_EQ (editor->getControlParameterIndex (*stray), -1) << index;

        // Power is sampled before and after the stray toggle flips, to show that the toggle writes
        // to no parameter.
        const float before = parameter ("Power").getValue();
        stray->setToggleState (!stray->getToggleState(), juce::sendNotificationSync);
        EXPECT_EQ (parameter ("Power").getValue(), before) << index;
    }
}

TEST_F (BaseEditorTest, TheMeterTimerStartsWithTheFirstMeterOnly)
{
    EXPECT_FALSE (editor->isTimerRunning());

    editor->addMeter (std::make_unique<ImageMeter> ("VUNeedle_png", juce::Point<int> (342, 375)), 0);
    EXPECT_TRUE (editor->isTimerRunning());
    // Adding the first meter starts the timer with a 41 ms interval.
    EXPECT_EQ (editor->getTimerInterval(), 41);

    // A restart would put the period back to 41.
    editor->startTimer (500);
    // Adding a second meter leaves the running timer alone, so the interval set by hand survives.
    editor->addMeter (std::make_unique<ImageMeter> ("VUNeedle_png", juce::Point<int> (500, 375)), 1);
    EXPECT_EQ (editor->getTimerInterval(), 500);
}

TEST_F (BaseEditorTest, TheTimerFeedsEachMeterFromItsOwnEngineMeter)
{
    // Noise is set to zero so that only the tone drives the meters.
    parameter ("Noise").setValueNotifyingHost (0.0f);
    processor.prepareToPlay (48000.0, 512);

    // A loud tone on the left channel only.
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    // Forty blocks of 512 samples at 48 kHz, about 0.43 s, give the meters time to rise.
    for (int block = 0; block < 40; ++block)
    {
        buffer.clear();
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (0, i, 0.7f * std::sin (0.05f * (float) (block * 512 + i)));
        processor.processBlock (buffer, midi);
    }
    ASSERT_GT (processor.dsp->getMeterValue (0), processor.dsp->getMeterValue (1) + 0.05);

    auto* left = &editor->addMeter (std::make_unique<ImageMeter> ("VUNeedle_png", juce::Point<int> (342, 375)), 0);
    auto* right = &editor->addMeter (std::make_unique<ImageMeter> ("VUNeedle_png", juce::Point<int> (500, 375)), 1);
    // Both needles start far from their targets, so the callback has to move each one.
    left->setValue (0.0);
    right->setValue (0.9);

    editor->timerCallback();
    // Each meter shows its own engine meter's value, clamped to the range 0 to 1.
    EXPECT_EQ (left->getValue(), juce::jlimit (0.0, 1.0, processor.dsp->getMeterValue (0)));
    EXPECT_EQ (right->getValue(), juce::jlimit (0.0, 1.0, processor.dsp->getMeterValue (1)));
}

TEST_F (BaseEditorTest, AboutComesToTheFrontAndAClickSendsItBack)
{
    // The About button's click takes effect through the message loop, so the test waits until the
    // panel is front-most.
    editor->getAboutButton().triggerClick();
    ASSERT_TRUE (pumpUntil ([&]
                            { return childIndex (editor->getAbout()) == editor->getNumChildComponents() - 1; }));
    // It covers the panel, never the bar.
    EXPECT_EQ (editor->getAbout().getBottom(), 600);

    // A left-button release on the picture sends the panel back behind the background.
    editor->getAbout().mouseUp (mouseEvent (editor->getAbout().picture, { 500.0f, 300.0f }, juce::ModifierKeys::leftButtonModifier, { 500.0f, 300.0f }, false));
    EXPECT_EQ (childIndex (editor->getAbout()), 0);

    // Already at the back: nothing changes.
    editor->getAbout().mouseUp (mouseEvent (editor->getAbout().picture, { 10.0f, 10.0f }, juce::ModifierKeys::rightButtonModifier, { 10.0f, 10.0f }, false));
    EXPECT_EQ (childIndex (editor->getAbout()), 0);
    EXPECT_EQ (childIndex (editor->getBackground()), 1);

    // Choosing showAbout from the menu brings the panel to the front at once, with no pumping
    // needed.
    editor->getMenu().handleResult (Menu::showAbout);
    EXPECT_EQ (childIndex (editor->getAbout()), editor->getNumChildComponents() - 1);
}

TEST_F (BaseEditorTest, AboutShowsTheVersionAtTheTopRight)
{
    const auto& label = editor->getAbout().versionLabel;
    EXPECT_EQ (label.getText(), "VERSION 3.0.0 BUILD 336");
    EXPECT_EQ (editor->getAbout().getName(), "About");
    // The label sits 115 pixels from the top and from the right edge and is 14 pixels tall.
    EXPECT_EQ (label.getY(), 115);
    EXPECT_EQ (label.getRight(), 980 - 115);
    EXPECT_EQ (label.getHeight(), 14);
    EXPECT_GT (label.getWidth(), 100);
}

TEST_F (BaseEditorTest, ParameterCallbacksStartWithTheCurrentValueAndFollowTheHost)
{
    std::vector<float> tapeTypes, recLevels;
    // Registering a callback calls it at once with the parameter's current value.
    editor->addParameterChangedCallback (tapeTypeParameter, [&] (float v)
                                         { tapeTypes.push_back (v); });
    editor->addParameterChangedCallback (recLevelParameter, [&] (float v)
                                         { recLevels.push_back (v); });
    EXPECT_EQ (tapeTypes, std::vector<float> ({ 2.0f }));
    EXPECT_EQ (recLevels, std::vector<float> ({ 0.5f }));

    // From the message thread the callback runs before the change returns.
    parameter ("Tape Type").setValueNotifyingHost (parameter ("Tape Type").convertTo0to1 (1.0f));
    EXPECT_EQ (tapeTypes, std::vector<float> ({ 2.0f, 1.0f }));

    // From another thread it arrives on the message thread.
    const auto messageThread = std::this_thread::get_id();
    std::vector<std::thread::id> threads;
    editor->addParameterChangedCallback (powerParameter, [&] (float)
                                         { threads.push_back (std::this_thread::get_id()); });
    setFromHostThread ("Tape Type", 0.0f);
    setFromHostThread ("Power", 0.0f);
    // The loop waits for three tape type values (initial, message-thread change, host change) and
    // two power calls (one at registration, one from the host). Every power call must run on the
    // message thread.
    ASSERT_TRUE (pumpUntil ([&]
                            { return tapeTypes.size() == 3 && threads.size() == 2; }));
    EXPECT_EQ (tapeTypes.back(), 0.0f);
    for (const auto& id : threads)
        EXPECT_EQ (id, messageThread);
}

TEST_F (BaseEditorTest, BannerOpensTheMakersHomePage)
{
    // OpenedUrls records the addresses the editor asks to open, so no browser is launched.
    OpenedUrls opened;
    editor->getBannerButton().triggerClick();
    ASSERT_TRUE (pumpUntil ([&]
                            { return !opened.urls.isEmpty(); }));
    EXPECT_EQ (opened.urls, juce::StringArray (TEST_VENDOR_WEBSITE));
}

// Clicks go through a real window here, so that they reach whichever component lies under the
// pointer, and its mouse listeners, as they would on screen.
class WindowClickTest : public BaseEditorTest
{
protected:
    void SetUp() override
    {
        BaseEditorTest::SetUp();
        editor->setVisible (true);
        // Only a desktop peer lets clicks be dispatched to whatever component lies under the
        // pointer.
        editor->addToDesktop (0);
        ASSERT_NE (editor->getPeer(), nullptr);
    }

    void click (juce::Point<float> at, juce::ModifierKeys::Flags button) { clickInWindow (*editor, at, button); }

    bool clickOpensMenu (juce::Point<float> at, juce::ModifierKeys::Flags button) { return VNT::Testing::clickOpensMenu (*editor, at, button); }

    bool aboutShown() const { return childIndex (editor->getAbout()) == editor->getNumChildComponents() - 1; }
};

TEST_F (WindowClickTest, RightClickOnTheBarePanelOrTheBarOpensTheMenu)
{
    // The point (262, 429) lies on a knob, which keeps its own right-click.
    EXPECT_TRUE (clickOpensMenu ({ 500.0f, 250.0f }, juce::ModifierKeys::rightButtonModifier));  // bare panel
    EXPECT_TRUE (clickOpensMenu ({ 500.0f, 615.0f }, juce::ModifierKeys::rightButtonModifier));  // bar
    EXPECT_FALSE (clickOpensMenu ({ 500.0f, 250.0f }, juce::ModifierKeys::leftButtonModifier));  // left button
    EXPECT_FALSE (clickOpensMenu ({ 262.0f, 429.0f }, juce::ModifierKeys::rightButtonModifier)); // on a knob

    // A dismissed menu changes and writes nothing.
    EXPECT_EQ (editor->recLevel->getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    EXPECT_FALSE (editor->getMenu().getSettings().getFile().exists());
}

TEST_F (WindowClickTest, AboutPanelOpensFromItsHotSpotAndClosesOnItsPicture)
{
    OpenedUrls opened;

    // The invisible hot spot takes clicks up to its far corner.
    click ({ 189.0f, 179.0f }, juce::ModifierKeys::leftButtonModifier);
    ASSERT_TRUE (aboutShown());

    // The version label takes its own clicks.
    const auto label = editor->getAbout().versionLabel.getBounds().toFloat().getCentre();
    click (label, juce::ModifierKeys::leftButtonModifier);
    EXPECT_TRUE (aboutShown());

    // The bar stays usable.
    click ({ 80.0f, 615.0f }, juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ (opened.urls, juce::StringArray (TEST_VENDOR_WEBSITE));
    EXPECT_TRUE (aboutShown());

    // Any button on the picture sends the panel back.
    click ({ 500.0f, 400.0f }, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (childIndex (editor->getAbout()), 0);
}
} // namespace VNT::Testing
