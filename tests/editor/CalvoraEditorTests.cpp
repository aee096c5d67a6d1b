/*
 * Tests the tape machine's front panel editor against a real CalvoraProcessor, with the settings
 * file redirected into a scratch folder. The fixture builds the editor in open(), finds controls
 * among the editor's direct children by component ID, and records child bounds so layouts can be
 * compared before and after a view change. Settings written before open() are what the editor
 * reads, so writeSettings must come first. Two parameterised suites run the settings-file
 * fallbacks and the reel animation modes table by table. Host-side parameter changes go through
 * choose(), and reel motion is measured by painting a reel directly.
 */
#include "EditorTestSupport.h"

#include "CalvoraEditor.h"
#include "PanelLayout.h"
#include "editor/Pictures.h"

#include <map>

namespace VNT::Testing
{
namespace
{
    // Used where the state read from an out-of-range number is not pinned down; the test then only
    // checks that it lies outside sync to disabled.
    constexpr int anyOtherState = -1; // a reel mode outside 1 to 3, whatever its number

    class CalvoraEditorTest : public EditorTest
    {
    protected:
        // Destroys the editor in TearDown, so it is gone before the base fixture resets the
        // process-wide interface scale and ScratchSettings restores the default settings file.
        void TearDown() override { editor.reset(); }

        CalvoraEditor& open()
        {
            editor = std::make_unique<CalvoraEditor> (processor);
            // Confirms the editor reads the scratch file that ScratchSettings installed as the
            // default, not the user's own.
            EXPECT_EQ (editor->getMenu().getSettings().getFile(), home.settingsFile());
            return *editor;
        }

        template <typename Control>
        Control& control (const juce::String& parameterId)
        {
            // Looks only at the editor's direct children and takes the first one whose ID matches
            // and whose type casts; a control nested deeper is not found.
            for (auto* child : editor->getChildren())
                if (child->getComponentID() == parameterId)
                    if (auto* found = dynamic_cast<Control*> (child))
                        return *found;
            ADD_FAILURE() << "no control for " << parameterId;
            // A reference must be returned, so after recording the failure the test is aborted by
            // the exception, which gtest reports.
            throw std::runtime_error ("missing control");
        }

        // Keyed by component pointer, so a whole snapshot can be compared or one component's
        // earlier bounds looked up with at().
        std::map<juce::Component*, juce::Rectangle<int>> childBounds() const
        {
            std::map<juce::Component*, juce::Rectangle<int>> bounds;
            for (auto* child : editor->getChildren())
                bounds[child] = child->getBounds();
            return bounds;
        }

        // Host-side change of a choice parameter, by choice index.
        void choose (const juce::String& id, int index)
        {
            auto& p = parameter (id);
            // convertTo0to1 turns the choice index into the normalised value the host sends; on a
            // range of 0 to 2, index 1 becomes 0.5.
            p.setValueNotifyingHost (p.convertTo0to1 ((float) index));
        }

        // Paints a reel as its timer's repaint would and returns how far its frame moved.
        static int paintsAdvance (Reel& reel, int paints)
        {
            juce::Image canvas (juce::Image::ARGB, reel.getWidth(), reel.getHeight(), true);
            juce::Graphics g (canvas);
            // The result is the counter's difference, so a reel that advances on every paint
            // returns `paints` and a frozen one returns 0.
            const int start = reel.getFrameCounter();
            for (int i = 0; i < paints; ++i)
                reel.paint (g);
            return reel.getFrameCounter() - start;
        }

        // The picture component shows the named picture, given by name or already decoded.
        static bool shows (const PictureComponent& component, const char* pictureName)
        {
            // The second test covers a component given an already decoded image and no name;
            // juce::Image's == compares the shared pixel data, not the pixels.
            return component.getPictureName() == pictureName
                   || (component.getPictureName().isEmpty() && component.getImage() == Pictures::get (pictureName));
        }

        std::unique_ptr<CalvoraEditor> editor;
    };

    struct SettingsCase
    {
        const char* name;
        // Expected values for the file's text follow: knob style, drag sensitivity, interface
        // scale, reel state and view.
        const char* text; // nullptr: a folder where the file belongs
        juce::Slider::SliderStyle knobStyle;
        int sensitivity;
        float scale;
        int reelsState;
        bool collapsed;
        // True: afterwards the file must hold knob_mode, i.e. the editor wrote a full set; false:
        // its text must be unchanged.
        bool rewritten;
    };

    class StoredSettings : public CalvoraEditorTest, public ::testing::WithParamInterface<SettingsCase>
    {
    };

    // gtest uses the case name as the test's name, so each row needs a distinct name made only of
    // letters and digits.
    std::string settingsName (const ::testing::TestParamInfo<SettingsCase>& info) { return info.param.name; }

    struct ReelCase
    {
        const char* name;
        int state;
        bool playing;
        // Whether five paints must move each reel five frames; false means no movement at all.
        bool turns;
    };

    class ReelAnimation : public CalvoraEditorTest, public ::testing::WithParamInterface<ReelCase>
    {
    };

    std::string reelName (const ::testing::TestParamInfo<ReelCase>& info) { return info.param.name; }

    // The default knob mode, stored as "linear"; "circular" maps to juce's plain Rotary style.
    constexpr auto linear = juce::Slider::RotaryHorizontalVerticalDrag;
    constexpr auto circular = juce::Slider::Rotary;
} // namespace

//==============================================================================
TEST_F (CalvoraEditorTest, ThePluginsProcessorOpensTheFrontPanel)
{
    // What the plug-in formats create: the tape machine's processor, with the panel as its editor.
    std::unique_ptr<juce::AudioProcessor> plugin (createPluginFilter());
    // createPluginFilter is the entry point the plug-in format wrappers call.
    ASSERT_NE (dynamic_cast<CalvoraProcessor*> (plugin.get()), nullptr);
    EXPECT_TRUE (plugin->hasEditor());

    std::unique_ptr<juce::AudioProcessorEditor> created (plugin->createEditor());
    ASSERT_NE (dynamic_cast<CalvoraEditor*> (created.get()), nullptr);
    EXPECT_EQ (created->getWidth(), 980);
    EXPECT_EQ (created->getHeight(), 629);
    created.reset();
    // Deleting the editor must clear the processor's pointer to it.
    EXPECT_EQ (plugin->getActiveEditor(), nullptr);
}

TEST_F (CalvoraEditorTest, FirstStartUsesTheDefaultsAndWritesNothing)
{
    // No settings file exists yet, so every value below is a default: linear drag at sensitivity
    // 215, scale 1, synced reels and the 980 by 629 full view.
    open();
    for (auto* knob : editor->getKnobs())
    {
        EXPECT_EQ (knob->getSliderStyle(), linear);
        EXPECT_EQ (knob->getMouseDragSensitivity(), 215);
    }
    EXPECT_EQ (editor->getKnobs().size(), 3);
    EXPECT_EQ (editor->getToggles().size(), 4);
    EXPECT_EQ (editor->getThreeWaySwitches().size(), 3);
    EXPECT_EQ (editor->getNumMeters(), 2);
    EXPECT_EQ (BaseEditor::getInterfaceScale(), 1.0f);
    EXPECT_EQ (editor->getReelsState(), sync);
    EXPECT_FALSE (editor->isCollapsed());
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 980, 629));
    EXPECT_TRUE (shows (editor->getBackground(), "Background_png"));
    EXPECT_TRUE (shows (editor->getAbout().picture, "About_png"));
    EXPECT_FALSE (editor->getGradient().isVisible());
    EXPECT_TRUE (editor->getLeftReel().isVisible());
    EXPECT_TRUE (editor->getRightReel().isVisible());
    EXPECT_TRUE (editor->getReelsButton().isVisible());

    // Opening with defaults writes neither the file nor its folder.
    EXPECT_FALSE (home.settingsFile().exists());
    EXPECT_FALSE (home.settingsFile().getParentDirectory().exists());
}

TEST_F (CalvoraEditorTest, ControlsSitWhereThePanelPicturesThem)
{
    open();
    // Each parameter's control at its place in the panel's layout, the one the pictures are drawn for.
    const std::pair<const char*, const PanelLayout::Control*> placed[] = {
        { "Power", &PanelLayout::power },
        { "Noise", &PanelLayout::noise },
        { "Meter L", &PanelLayout::meterLeftSource },
        { "Meter R", &PanelLayout::meterRightSource },
        { "Rec Level", &PanelLayout::recLevelKnob },
        { "Pbk Level", &PanelLayout::pbkLevelKnob },
        { "Wow Flutter", &PanelLayout::wowFlutterKnob },
        { "Tape Type", &PanelLayout::tapeType },
        { "Bias", &PanelLayout::bias },
        { "Tape Spd", &PanelLayout::speed },
    };
    // Compares each control with the layout entry the pictures are drawn for; the ID is streamed
    // so a failure names the control.
    for (const auto& [id, place] : placed)
        EXPECT_EQ (control<juce::Component> (id).getBounds(), place->bounds) << id;
    EXPECT_EQ (editor->getMeter (0)->getBounds(), PanelLayout::meterLeftNeedle.bounds);
    EXPECT_EQ (editor->getMeter (1)->getBounds(), PanelLayout::meterRightNeedle.bounds);
    EXPECT_EQ (editor->getCollapseButton().getBounds(), PanelLayout::collapseSpot);
    EXPECT_EQ (editor->getAboutButton().getBounds(), PanelLayout::aboutSpot);
    EXPECT_EQ (editor->getReelsButton().getBounds(), PanelLayout::reelsSpot);
    // Each reel is one 358 by 239 frame placed at its origin from the layout.
    EXPECT_EQ (editor->getLeftReel().getBounds(), juce::Rectangle<int> (358, 239).withPosition (PanelLayout::leftReelOrigin));
    EXPECT_EQ (editor->getRightReel().getBounds(), juce::Rectangle<int> (358, 239).withPosition (PanelLayout::rightReelOrigin));
    EXPECT_EQ (editor->getGradient().getBounds(), juce::Rectangle<int> (0, 0, 980, 35));

    // The panel's pictures at their defaults: power and noise on, meters on output, red tape at 15 ips.
    EXPECT_EQ (control<Toggle> ("Power").getFrameIndex(), 1);
    EXPECT_EQ (control<Toggle> ("Meter L").getFrameIndex(), 1);
    EXPECT_EQ (control<ThreeWaySwitch> ("Tape Type").getFrameIndex(), 2);
    EXPECT_EQ (control<ThreeWaySwitch> ("Tape Spd").getFrameIndex(), 1);
    EXPECT_EQ (control<ThreeWaySwitch> ("Tape Spd").getFrameSize().y, 70);
    EXPECT_EQ (control<ThreeWaySwitch> ("Bias").getFrameSize().y, 70);
    EXPECT_EQ (control<Toggle> ("Noise").getFrameSize().x, 110);
}

TEST_F (CalvoraEditorTest, StoredCompactViewOpensCompactAndRewritesTheFile)
{
    // Only the view is stored; every other key falls back to its default.
    writeSettings ("{\"collapsed\": true}");
    open();

    EXPECT_TRUE (editor->isCollapsed());
    // Full height 629 minus compact 331 is 298, the same as the Power toggle's move from y 512 in
    // the full view to 214.
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 980, 331));
    EXPECT_EQ (control<Toggle> ("Power").getY(), 214);
    EXPECT_EQ (editor->getBackground().getPictureName(), "HalfBackground_png");
    EXPECT_EQ (editor->getAbout().picture.getPictureName(), "HalfAbout_png");
    EXPECT_TRUE (editor->getGradient().isVisible());
    EXPECT_FALSE (editor->getLeftReel().isVisible());
    EXPECT_FALSE (editor->getRightReel().isVisible());
    EXPECT_FALSE (editor->getReelsButton().isVisible());
    EXPECT_EQ (editor->getBannerButton().getY(), 304);

    // Having read a non-default view the editor rewrites the file with the complete key set,
    // defaults filled in.
    const auto onDisk = settingsOnDisk();
    EXPECT_EQ (onDisk["collapsed"], juce::var (true));
    EXPECT_EQ (onDisk["knob_mode"], juce::var ("linear"));
    EXPECT_EQ (onDisk["gui_size"], juce::var ("m"));

    // Opened compact, the full view still puts every control in its place.
    editor->getCollapseButton().triggerClick();
    // The view change may be applied after the click returns, so the loop runs until it shows.
    ASSERT_TRUE (pumpUntil ([&]
                            { return !editor->isCollapsed(); }));
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 980, 629));
    // Fixed numbers rather than PanelLayout, so a layout built from the compact positions would be
    // caught.
    EXPECT_EQ (control<Toggle> ("Power").getBounds(), juce::Rectangle<int> (68, 512, 55, 35));
    EXPECT_EQ (control<Knob> ("Rec Level").getBounds(), juce::Rectangle<int> (213, 380, 98, 98));
    EXPECT_EQ (control<Toggle> ("Meter L").getBounds(), juce::Rectangle<int> (401, 463, 24, 17));
    EXPECT_EQ (editor->getMeter (1)->getBounds(), juce::Rectangle<int> (500, 375, 135, 70));
    EXPECT_EQ (editor->getCollapseButton().getBounds(), juce::Rectangle<int> (395, 507, 187, 39));
    EXPECT_EQ (editor->getAboutButton().getBounds(), juce::Rectangle<int> (71, 377, 97, 97));
    EXPECT_TRUE (editor->getLeftReel().isVisible());
    EXPECT_EQ (settingsOnDisk()["collapsed"], juce::var (false));
}

TEST_P (StoredSettings, AreReadWithTheirFallbacks)
{
    const auto& c = GetParam();
    // A null text makes a folder at the file's path, so reading it fails and the editor must not
    // replace it.
    if (c.text != nullptr)
    {
        writeSettings (c.text);
    }
    else
    {
        ASSERT_TRUE (home.settingsFile().createDirectory());
    }
    // Kept to prove, for rows that expect no rewrite, that the text is untouched byte for byte.
    const auto before = home.settingsFile().loadFileAsString();

    open();
    for (auto* knob : editor->getKnobs())
    {
        EXPECT_EQ (knob->getSliderStyle(), c.knobStyle);
        EXPECT_EQ (knob->getMouseDragSensitivity(), c.sensitivity);
    }
    EXPECT_EQ (BaseEditor::getInterfaceScale(), c.scale);
    // The scale is applied to the editor as a transform as well as kept process-wide.
    EXPECT_EQ (editor->getTransform(), juce::AffineTransform::scale (c.scale));
    if (c.reelsState == anyOtherState)
    {
        // Accepts any value below sync or above disabled, leaving open how 1e300 is converted to
        // an int.
        EXPECT_TRUE (editor->getReelsState() < sync || editor->getReelsState() > disabled) << editor->getReelsState();
    }
    else
    {
        EXPECT_EQ (editor->getReelsState(), c.reelsState);
    }
    EXPECT_EQ (editor->isCollapsed(), c.collapsed);
    EXPECT_EQ (editor->getHeight(), c.collapsed ? 331 : 629);

    if (c.text == nullptr)
    {
        EXPECT_TRUE (home.settingsFile().isDirectory());
    }
    else if (c.rewritten)
    {
        EXPECT_TRUE (settingsOnDisk().hasProperty ("knob_mode")) << settingsFileText();
    }
    else
    {
        EXPECT_EQ (settingsFileText(), before);
    }
}

// Across these rows a rewrite is expected when a readable reels_state other than 0 or a collapsed
// that reads true is found; "xs", "m", "xl" and "xxl" give scales 0.8, 1, 1.5 and 2, and "medium"
// and "low" give sensitivities 290 and 370.
INSTANTIATE_TEST_SUITE_P (
    Files,
    StoredSettings,
    ::testing::Values (
        SettingsCase{ "AllChosen", R"({"knob_mode": "circular", "knob_sensitivity": "low", "gui_size": "xl", "reels_state": 2})", circular, 370, 1.5f, continuous, false, true },
        SettingsCase{ "NoReelsOrView", R"({"knob_mode": "circular", "knob_sensitivity": "medium", "gui_size": "xs"})", circular, 290, 0.8f, sync, false, false },
        SettingsCase{ "ReelsDisabledFullView", R"({"reels_state": 3, "collapsed": false, "gui_size": "xxl"})", linear, 215, 2.0f, disabled, false, true },
        SettingsCase{ "ReelsZero", R"({"reels_state": 0})", linear, 215, 1.0f, sync, false, false },
        SettingsCase{ "ReelsOutOfRange", R"({"reels_state": 7})", linear, 215, 1.0f, 7, false, true },
        SettingsCase{ "ReelsNegative", R"({"reels_state": -3})", linear, 215, 1.0f, -3, false, true },
        SettingsCase{ "ReelsHuge", R"({"reels_state": 1e300})", linear, 215, 1.0f, anyOtherState, false, true },
        SettingsCase{ "ReelsAsText", R"({"reels_state": "2"})", linear, 215, 1.0f, continuous, false, true },
        SettingsCase{ "WrongTypes", R"({"knob_mode": 5, "knob_sensitivity": true, "gui_size": [1, 2], "reels_state": "x", "collapsed": "maybe"})", linear, 215, 1.0f, sync, false, false },
        SettingsCase{ "WrongCase", R"({"knob_mode": "Circular", "knob_sensitivity": "LOW", "gui_size": "XXL"})", linear, 215, 1.0f, sync, false, false },
        SettingsCase{ "CollapsedAsNumber", R"({"collapsed": 1})", linear, 215, 1.0f, sync, true, true },
        SettingsCase{ "NotJson", "knob_mode = circular {", linear, 215, 1.0f, sync, false, false },
        SettingsCase{ "Empty", "", linear, 215, 1.0f, sync, false, false },
        SettingsCase{ "AnArray", "[1, 2, 3]", linear, 215, 1.0f, sync, false, false },
        SettingsCase{ "AFolder", nullptr, linear, 215, 1.0f, sync, false, false }),
    settingsName);

// Unknown keys stay on disk until something makes the editor save.
TEST_F (CalvoraEditorTest, KeysTheEditorDoesNotUseAreDroppedAtTheNextSave)
{
    writeSettings (R"({"volume": 11, "knob_mode": "circular"})");
    open();
    EXPECT_TRUE (settingsOnDisk().hasProperty ("volume")); // nothing saved yet

    // Choosing a sensitivity saves the file, and only the keys the editor writes survive.
    editor->getMenu().handleResult (Menu::sensitivityMedium);
    const auto onDisk = settingsOnDisk();
    EXPECT_FALSE (onDisk.hasProperty ("volume"));
    EXPECT_EQ (onDisk["knob_mode"], juce::var ("circular"));
    EXPECT_EQ (onDisk["knob_sensitivity"], juce::var ("medium"));
    EXPECT_EQ (onDisk["gui_size"], juce::var ("m"));
}

//==============================================================================
TEST_F (CalvoraEditorTest, CompactViewMovesTheControlsAndTogglingBackRestoresEveryPlace)
{
    // Three rounds check that toggling back and forth builds up no drift.
    open();
    const auto full = childBounds();

    for (int round = 0; round < 3; ++round)
    {
        editor->getCollapseButton().triggerClick();
        ASSERT_TRUE (pumpUntil ([&]
                                { return editor->isCollapsed(); }));
        EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 980, 331));
        EXPECT_EQ (control<Toggle> ("Power").getY(), 214);
        EXPECT_EQ (editor->getMeter (0)->getY(), 77);
        // Each component listed as collapsible must sit exactly compactShift higher than in the
        // full view.
        for (auto* moved : editor->getCollapsibleComponents())
            EXPECT_EQ (moved->getBounds(), full.at (moved).translated (0, -PanelLayout::compactShift)) << moved->getComponentID() << moved->getName();
        EXPECT_EQ (editor->getAbout().getBounds(), juce::Rectangle<int> (0, 0, 980, 302));
        EXPECT_EQ (settingsOnDisk()["collapsed"], juce::var (true));

        // Another layout pass in the compact view moves nothing.
        const auto compact = childBounds();
        // A second layout pass in compact must not shift the components again.
        editor->resized();
        EXPECT_EQ (childBounds(), compact);

        editor->getCollapseButton().triggerClick();
        ASSERT_TRUE (pumpUntil ([&]
                                { return !editor->isCollapsed(); }));
        // After toggling back every child, collapsible or not, is where it started.
        EXPECT_EQ (childBounds(), full);
        EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 980, 629));
        EXPECT_EQ (editor->getBackground().getPictureName(), "Background_png");
        EXPECT_EQ (editor->getAbout().picture.getPictureName(), "About_png");
        EXPECT_TRUE (editor->getLeftReel().isVisible());
        EXPECT_FALSE (editor->getGradient().isVisible());
        EXPECT_EQ (settingsOnDisk()["collapsed"], juce::var (false));
    }
}

//==============================================================================
TEST_F (CalvoraEditorTest, ReelPeriodFollowsTheTapeSpeed)
{
    open();
    // The period in milliseconds of each reel's timer: 23 at index 1 and 41 at index 0.
    EXPECT_EQ (editor->getLeftReel().getTimerInterval(), 23); // 15 ips by default
    EXPECT_EQ (editor->getRightReel().getTimerInterval(), 23);

    choose ("Tape Spd", 0);
    EXPECT_EQ (editor->getLeftReel().getTimerInterval(), 41);
    EXPECT_EQ (editor->getRightReel().getTimerInterval(), 41);

    choose ("Tape Spd", 1);
    EXPECT_EQ (editor->getLeftReel().getTimerInterval(), 23);
    EXPECT_EQ (editor->getRightReel().getTimerInterval(), 23);

    // The speed it already has restarts nothing (a restart would put the period back to 23).
    editor->getLeftReel().startTimer (500);
    choose ("Tape Spd", 1);
    EXPECT_EQ (editor->getLeftReel().getTimerInterval(), 500);
}

TEST_F (CalvoraEditorTest, TapeTypeChoosesTheLeftReelsColumnOnly)
{
    open();
    EXPECT_EQ (editor->getLeftReel().getColumn(), 2); // red by default
    EXPECT_EQ (editor->getLeftReel().getNumColumns(), 3);

    // Steps through every tape type and back to 1; the right reel keeps column 0 throughout.
    for (const int type : { 0, 1, 2, 1 })
    {
        choose ("Tape Type", type);
        EXPECT_EQ (editor->getLeftReel().getColumn(), type);
        EXPECT_EQ (editor->getRightReel().getColumn(), 0);
    }
}

TEST_P (ReelAnimation, FramesAdvanceAsTheModeAndTransportSay)
{
    open();
    // The state comes from an int so the unknown value 7 can be passed in; transportRunning stands
    // for the host's play state.
    editor->reelsMenuCallback ((ReelsState) GetParam().state);
    processor.transportRunning = GetParam().playing;

    const int expected = GetParam().turns ? 5 : 0;
    EXPECT_EQ (paintsAdvance (editor->getLeftReel(), 5), expected);
    EXPECT_EQ (paintsAdvance (editor->getRightReel(), 5), expected);
}

INSTANTIATE_TEST_SUITE_P (Modes,
                          ReelAnimation,
                          ::testing::Values (ReelCase{ "SyncStopped", sync, false, false },
                                             ReelCase{ "SyncPlaying", sync, true, true },
                                             ReelCase{ "ContinuousStopped", continuous, false, true },
                                             ReelCase{ "ContinuousPlaying", continuous, true, true },
                                             ReelCase{ "DisabledStopped", disabled, false, false },
                                             ReelCase{ "DisabledPlaying", disabled, true, false },
                                             ReelCase{ "UnknownPlaying", 7, true, false }),
                          reelName);

// Four paints in continuous mode leave the counter at 4; three paints while disabled leave it
// there.
TEST_F (CalvoraEditorTest, AFrozenReelResumesFromItsFrame)
{
    open();
    editor->reelsMenuCallback (continuous);
    paintsAdvance (editor->getRightReel(), 4);
    EXPECT_EQ (editor->getRightReel().getFrameCounter(), 4);

    editor->reelsMenuCallback (disabled);
    paintsAdvance (editor->getRightReel(), 3);
    EXPECT_EQ (editor->getRightReel().getFrameCounter(), 4);

    editor->reelsMenuCallback (continuous);
    paintsAdvance (editor->getRightReel(), 10); // on past the end of the 12-frame strip
    // Ten more paints take it from 4 to 14, and 14 mod 12 is 2, so the frame resumes from where it
    // stopped and wraps.
    EXPECT_EQ (editor->getRightReel().getFrameCounter() % 12, 2);
}

TEST_F (CalvoraEditorTest, ReelsMenuChoiceIsStoredAndADismissalIsNot)
{
    open();
    // 0 is not one of the reel modes, so it counts as a dismissed menu: nothing changes or is
    // saved.
    editor->reelsMenuCallback ((ReelsState) 0);
    EXPECT_EQ (editor->getReelsState(), sync);
    EXPECT_FALSE (home.settingsFile().exists());

    // Opened by a click on the reel area and closed without a choice.
    editor->getReelsButton().onClick();
    // dismissAllActiveMenus returns true only if a menu was open, proving the click opened one.
    ASSERT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    pump();
    EXPECT_EQ (editor->getReelsState(), sync);
    EXPECT_FALSE (home.settingsFile().exists());

    editor->reelsMenuCallback (continuous);
    EXPECT_EQ (editor->getReelsState(), continuous);
    // A real choice is saved as its number, continuous being 2.
    EXPECT_EQ (settingsOnDisk()["reels_state"], juce::var (2));
}

TEST_F (CalvoraEditorTest, StoredContinuousReelsTurnWithTheTransportStopped)
{
    writeSettings (R"({"reels_state": 2})");
    open();
    // Transport is stopped here, yet three paints move the reel three frames.
    EXPECT_EQ (paintsAdvance (editor->getLeftReel(), 3), 3);
}

//==============================================================================
TEST_F (CalvoraEditorTest, RightButtonDragOnALevelKnobMovesTheOtherLevel)
{
    open();
    auto& rec = parameter ("Rec Level");
    auto& pbk = parameter ("Pbk Level");

    // With drag sensitivity 215 a 43-pixel move upward is 43 / 215 = 0.2, so Rec goes from 0.5 to
    // 0.7.
    drag (control<Knob> ("Rec Level"), { 49.0f, 49.0f }, { 49.0f, 49.0f - 43.0f }, juce::ModifierKeys::rightButtonModifier);
    EXPECT_NEAR (rec.getValue(), 0.7f, 1.0e-4f);
    // The right button links the levels: Pbk moves the same 0.2 the other way, from 0.5 to 0.3.
    EXPECT_NEAR (pbk.getValue(), 0.3f, 1.0e-4f); // mirrored
    // The link holds only for the drag; after the release it is off.
    EXPECT_FALSE (processor.levelLink->active.load());
    EXPECT_NEAR (control<Knob> ("Pbk Level").getValue(), 0.3, 1.0e-4);

    drag (control<Knob> ("Pbk Level"), { 49.0f, 49.0f }, { 49.0f, 49.0f - 43.0f }, juce::ModifierKeys::rightButtonModifier);
    // Dragging Pbk up takes it from 0.3 to 0.5 and mirrors Rec from 0.7 back to 0.5.
    EXPECT_NEAR (pbk.getValue(), 0.5f, 1.0e-4f);
    EXPECT_NEAR (rec.getValue(), 0.5f, 1.0e-4f);
    EXPECT_FALSE (processor.levelLink->active.load());
}

TEST_F (CalvoraEditorTest, LeftButtonDragMovesOneLevelAlone)
{
    open();
    // With the left button the same 0.2 move affects only Rec.
    drag (control<Knob> ("Rec Level"), { 49.0f, 49.0f }, { 49.0f, 49.0f - 43.0f }, juce::ModifierKeys::leftButtonModifier);
    EXPECT_NEAR (parameter ("Rec Level").getValue(), 0.7f, 1.0e-4f);
    EXPECT_EQ (parameter ("Pbk Level").getValue(), 0.5f);
    EXPECT_FALSE (processor.levelLink->active.load());

    // The wow knob has no link whatever the button.
    drag (control<Knob> ("Wow Flutter"), { 35.0f, 35.0f }, { 35.0f, 35.0f - 43.0f }, juce::ModifierKeys::rightButtonModifier);
    // Only the wow knob moves; both levels keep their earlier values.
    EXPECT_GT (parameter ("Wow Flutter").getValue(), 0.1f);
    EXPECT_EQ (parameter ("Pbk Level").getValue(), 0.5f);
    EXPECT_NEAR (parameter ("Rec Level").getValue(), 0.7f, 1.0e-4f);
}

//==============================================================================
TEST_F (CalvoraEditorTest, AReelDrawnOverItsPanelLooksAsTheReelOnThePanel)
{
    auto& e = open();
    // Pictures may arrive after the editor opens, so up to 10 seconds are allowed before
    // comparing.
    ASSERT_TRUE (pumpUntil ([&]
                            { return e.getLeftReel().hasPicture() && e.getRightReel().hasPicture(); },
                            10000));
    // A non-default tape type makes the left reel draw another column before snapshots are taken.
    choose ("Tape Type", 1);
    pump();

    for (auto* reel : { &e.getLeftReel(), &e.getRightReel() })
    {
        ASSERT_TRUE (reel->isOpaque());
        const auto backdrop = reel->getBackdrop();
        for (const float scale : { 1.0f, 2.0f })
        {
            // Compares the reel drawn over its cached backdrop with the same area drawn from the
            // panel behind it, at 1x and 2x.
            const auto composed = e.createComponentSnapshot (reel->getBounds(), true, scale);
            reel->setBackdrop ({});
            const auto layered = e.createComponentSnapshot (reel->getBounds(), true, scale);
            reel->setBackdrop (backdrop);
            EXPECT_TRUE (samePixels (composed, layered)) << "at scale " << scale;
        }
    }
}

TEST_F (CalvoraEditorTest, GradientFadesFromBlackToClear)
{
    // A bare Gradient, outside any editor, painted into a cleared 980 by 35 image.
    Gradient gradient;
    gradient.setBounds (0, 0, 980, 35);
    juce::Image image (juce::Image::ARGB, 980, 35, true);
    {
        juce::Graphics g (image);
        gradient.paintEntireComponent (g, true);
    }
    for (const int x : { 0, 490, 979 })
    {
        const auto top = image.getPixelAt (x, 0), bottom = image.getPixelAt (x, 34);
        // Left, centre and right columns: nearly opaque at the top row, nearly clear at the
        // bottom, always black.
        EXPECT_GT (top.getAlpha(), 245) << x;
        EXPECT_LT (bottom.getAlpha(), 16) << x;
        for (const auto& pixel : { top, bottom })
            EXPECT_TRUE (pixel.getRed() == 0 && pixel.getGreen() == 0 && pixel.getBlue() == 0) << pixel.toString();
    }
}
} // namespace VNT::Testing
