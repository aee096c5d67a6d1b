/*
 * Loads the built plug-in bundles through JUCE's VST3 and LV2 hosting, opens each editor in a
 * borderless window and checks the size the panel settles at for each settings file. The
 * parameterised fixture writes the settings file in the user application data folder before a
 * case, or removes it when the case has none, and deletes it afterwards. A second test grabs the
 * screen through an X display while the window opens, and checks that the first picture shown is
 * already the complete panel. Both tests pump the message loop while waiting, and destroy the
 * editor and window before the plug-in instance.
 */
#include "WindowGrabs.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <X11/Xlib.h>

// The front panel as hosts open it: the built plug-ins loaded through JUCE's hosting, their editors
// put in a window, with the user settings the panel reads when it opens.
namespace
{
// One hosted panel case: which format loads the bundle, what the settings file holds before the
// editor opens, and the editor size it must settle at.
struct EditorCase
{
    const char* name;
    const char* format;
    const char* settings; // JSON, or null for no settings file
    int width, height;    // the panel's size times the interface size, rounded up to whole pixels
};

// gtest calls this to name a case in its output, so a failure reads "VST3_xs" rather than the
// struct's bytes.
void PrintTo (const EditorCase& c, std::ostream* os) { *os << c.name; }

// Any name other than "VST3" gives the LV2 format.
std::unique_ptr<juce::AudioPluginFormat> createFormat (const juce::String& name)
{
    if (name == "VST3")
        return std::make_unique<juce::VST3PluginFormat>();
    return std::make_unique<juce::LV2PluginFormat>();
}

juce::String bundleFor (const juce::String& format)
{
    return format == "VST3" ? CALVORA_VST3_BUNDLE : CALVORA_LV2_BUNDLE;
}

// Plug-in editors on Linux run on the host's message loop: it has to be pumped while waiting.
void pump (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

class HostedEditorTest : public ::testing::TestWithParam<EditorCase>
{
protected:
    void SetUp() override
    {
        settingsFile = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("VantrellAudio/settings.json");
        // Deleted first, so a file left by another case or run cannot decide a case that expects
        // no settings file.
        settingsFile.deleteFile();
        if (GetParam().settings != nullptr)
        {
            ASSERT_TRUE (settingsFile.getParentDirectory().createDirectory());
            ASSERT_TRUE (settingsFile.replaceWithText (GetParam().settings));
        }
    }

    void TearDown() override { settingsFile.deleteFile(); }

    juce::File settingsFile;
};

TEST_P (HostedEditorTest, OpensAtTheSizeTheSettingsAskFor)
{
    const auto& param = GetParam();
    auto format = createFormat (param.format);
    juce::OwnedArray<juce::PluginDescription> types;
    format->findAllTypesForFile (types, bundleFor (param.format));
    // The bundle must hold exactly one plug-in type; types[0] is then the plug-in under test.
    ASSERT_EQ (types.size(), 1);

    juce::String error;
    auto plugin = format->createInstanceFromDescription (*types[0], 48000.0, 512, error);
    ASSERT_NE (plugin, nullptr) << error;

    {
        // The editor and window live in this block so both are gone before plugin.reset() below;
        // the window is declared second and so is destroyed first.
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);

        juce::DocumentWindow window ("Calvora", juce::Colours::black, 0, true);
        window.setUsingNativeTitleBar (false);
        window.setTitleBarHeight (0);
        window.setContentNonOwned (editor.get(), true);
        window.setVisible (true);

        // Waits at most 50 × 20 ms for the expected size, then 100 ms more, so that a resize
        // arriving after the panel first reached that size still shows in the checks.
        for (int i = 0; i < 50 && (editor->getWidth() != param.width || editor->getHeight() != param.height); ++i)
            pump (20);
        pump (100);

        EXPECT_EQ (editor->getWidth(), param.width);
        EXPECT_EQ (editor->getHeight(), param.height);

        // Detaches the non-owned editor before the window is destroyed.
        window.clearContentComponent();
    }
    plugin.reset();
    // Lets messages posted while the instance was torn down be delivered before the next test.
    pump (50);
}

// Each size is 980 × 629 times the interface size, rounded up: xs is 784 × 503.2, so 784 × 504; s
// is 882 × 566.1, so 882 × 567; xl is 1470 × 943.5, so 1470 × 944. The compact cases keep the full
// width.
INSTANTIATE_TEST_SUITE_P (Panels,
                          HostedEditorTest,
                          ::testing::Values (EditorCase{ "VST3_full", "VST3", nullptr, 980, 629 },
                                             EditorCase{ "VST3_compact", "VST3", R"({ "collapsed": true })", 980, 331 },
                                             EditorCase{ "VST3_xs", "VST3", R"({ "gui_size": "xs" })", 784, 504 },
                                             EditorCase{ "VST3_s", "VST3", R"({ "gui_size": "s" })", 882, 567 },
                                             EditorCase{ "VST3_l", "VST3", R"({ "gui_size": "l" })", 1078, 692 },
                                             EditorCase{ "VST3_xl", "VST3", R"({ "gui_size": "xl" })", 1470, 944 },
                                             EditorCase{ "VST3_xxl", "VST3", R"({ "gui_size": "xxl" })", 1960, 1258 },
                                             EditorCase{ "LV2_full", "LV2", nullptr, 980, 629 },
                                             EditorCase{ "LV2_compact", "LV2", R"({ "collapsed": true })", 980, 331 },
                                             EditorCase{ "LV2_xs", "LV2", R"({ "gui_size": "xs" })", 784, 504 },
                                             EditorCase{ "LV2_s", "LV2", R"({ "gui_size": "s" })", 882, 567 },
                                             EditorCase{ "LV2_l", "LV2", R"({ "gui_size": "l" })", 1078, 692 },
                                             EditorCase{ "LV2_xl", "LV2", R"({ "gui_size": "xl" })", 1470, 944 },
                                             EditorCase{ "LV2_xxl", "LV2", R"({ "gui_size": "xxl" })", 1960, 1258 }),
                          [] (const auto& testInfo)
                          { return std::string (testInfo.param.name); });

// The first picture a host's window shows of the panel is the whole panel: reels, controls and bar
// at once, never a panel with a part still missing.
TEST (HostedEditorOpening, EveryFrameShownIsNothingOrTheWholePanel)
{
    const auto settingsFile = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("VantrellAudio/settings.json");
    ASSERT_TRUE (settingsFile.getParentDirectory().createDirectory());
    ASSERT_TRUE (settingsFile.replaceWithText (R"({ "reels_state": 3 })")); // still reels: one settled picture

    // With nullptr Xlib opens the display named by the DISPLAY environment variable, so this test
    // needs an X server.
    Display* display = XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr);

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, CALVORA_VST3_BUNDLE);
    ASSERT_EQ (types.size(), 1);
    juce::String error;
    auto plugin = format.createInstanceFromDescription (*types[0], 48000.0, 512, error);
    ASSERT_NE (plugin, nullptr) << error;

    {
        // The area is the full panel at its default size, 980 × 629, with the window placed at its
        // corner so each grab covers exactly the panel.
        const juce::Rectangle<int> area (40, 40, 980, 629);
        // Taken before the editor is created, so the times openingTimes reports count from the
        // editor's creation.
        const double start = juce::Time::getMillisecondCounterHiRes();
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        juce::DocumentWindow window ("Calvora", juce::Colours::black, 0, true);
        window.setUsingNativeTitleBar (false);
        window.setTitleBarHeight (0);
        window.setTopLeftPosition (area.getPosition());
        window.setContentNonOwned (editor.get(), true);
        window.setVisible (true);

        // The grabs run for 1500 ms from start; the settled grab, taken after 500 ms more of
        // message loop, is given to openingTimes with them.
        const auto grabs = VNT::Testing::grabWhileRunning (display, area, start, 1500.0);
        pump (500);
        const auto settled = VNT::Testing::grabScreen (display, area);
        const auto times = VNT::Testing::openingTimes (grabs, settled);

        EXPECT_FALSE (settled.blank);
        EXPECT_GE (times.firstPaint, 0.0) << "the panel never showed";
        EXPECT_EQ (times.incompleteFrames, 0) << "the window showed " << times.incompleteFrames << " pictures of an incomplete panel";
        // Equal times mean the first picture that showed anything was already the whole panel.
        EXPECT_EQ (times.complete, times.firstPaint) << "first paint at " << times.firstPaint << " ms, complete at " << times.complete << " ms";

        window.clearContentComponent();
    }
    plugin.reset();
    pump (50);
    XCloseDisplay (display);
    settingsFile.deleteFile();
}
} // namespace
