/*
 * Checks how the settings menu's choices reach the knobs, the window scale and the settings file,
 * and how saving behaves when the disk refuses a write. Each test gets a fresh editor whose
 * settings file lies under the test's own home folder, drives it through Menu::handleResult or the
 * direct setters, and then reads the result back from the widgets or from the JSON file via
 * settingsOnDisk. The later tests check the information text, which is built from what the
 * processor was prepared with and which wrapper it runs in. The last test checks the processor
 * name against the kernel's own description.
 */
#include "EditorTestSupport.h"

#include "editor/SystemInfo.h"

namespace VNT::Testing
{
namespace
{
    // Built on the shared test processor; SetUp fails the test before any menu choice could write
    // a settings file outside the temporary home.
    class MenuTest : public EditorTest
    {
    protected:
        void SetUp() override
        {
            editor = std::make_unique<TestEditor> (processor);
            ASSERT_TRUE (editor->getMenu().getSettings().getFile().isAChildOf (home.folder));
        }

        // The editor is dropped at the end of each test, so the next test starts from a new one.
        void TearDown() override { editor.reset(); }

        Menu& menu() { return editor->getMenu(); }
        // These are the three controls that sensitivity applies to, the fader included; knob mode
        // is checked separately because the fader keeps its own style.
        juce::Array<Knob*> knobs() const { return { editor->recLevel, editor->wowFlutter, editor->fader }; }

        std::unique_ptr<TestEditor> editor;
    };

    // The item is the id passed to handleResult, pixels is the drag sensitivity it must set, and
    // text is the value expected under "knob_sensitivity".
    struct SensitivityCase
    {
        int item;
        int pixels;
        const char* text;
    };

    class SensitivityChoice : public MenuTest, public ::testing::WithParamInterface<SensitivityCase>
    {
    };

    struct SizeCase
    {
        int item;
        float scale;
        const char* text;
    };

    class SizeChoice : public MenuTest, public ::testing::WithParamInterface<SizeCase>
    {
    };

    struct PreparedCase
    {
        int channels;
        double sampleRate;
        int blockSize;
        const char* channelLine;
        const char* blockLine;
        const char* rateLine;
    };

    class PreparedInformation : public MenuTest, public ::testing::WithParamInterface<PreparedCase>
    {
    };

    struct FormatCase
    {
        const char* name;
        juce::AudioProcessor::WrapperType wrapper;
        const char* line;
    };

    // Built on EditorTest rather than MenuTest because each case constructs its own processor with
    // a chosen wrapper type, and so its own editor.
    class FormatLine : public EditorTest, public ::testing::WithParamInterface<FormatCase>
    {
    };

    // Names each generated case after its wrapper, for example ".../VST3", instead of a bare
    // index.
    std::string formatName (const ::testing::TestParamInfo<FormatCase>& info) { return info.param.name; }

    // Byte-for-byte contents, so a rewrite that changed only whitespace or line ends would still
    // show as a change.
    juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        return block;
    }

    // A file name as long as a folder entry may be, so that the hidden temporary file named after
    // it (a dot, "_temp" and a number more) cannot be created, whoever runs the test.
    juce::File longestNamedFileIn (const juce::File& folder)
    {
        // 250 letters plus ".json" make 255 characters, so the extra suffix of the temporary name
        // pushes it past that length.
        return folder.getChildFile (juce::String::repeatedString ("s", 250) + ".json");
    }
} // namespace

//==============================================================================
TEST_F (MenuTest, KnobModeTurnsEveryKnobButTheFaders)
{
    // Circular mode makes the two knobs plain rotary, while the fader stays a vertical slider in
    // both modes.
    menu().handleResult (Menu::knobCircular);
    EXPECT_EQ (menu().getKnobMode(), Menu::knobCircular);
    EXPECT_EQ (editor->recLevel->getSliderStyle(), juce::Slider::Rotary);
    EXPECT_EQ (editor->wowFlutter->getSliderStyle(), juce::Slider::Rotary);
    EXPECT_EQ (editor->fader->getSliderStyle(), juce::Slider::LinearVertical);
    EXPECT_EQ (settingsOnDisk()["knob_mode"], juce::var ("circular"));

    // Linear mode keeps the knobs rotary in look but turns them by straight vertical or horizontal
    // drags.
    menu().handleResult (Menu::knobLinear);
    EXPECT_EQ (menu().getKnobMode(), Menu::knobLinear);
    EXPECT_EQ (editor->recLevel->getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    EXPECT_EQ (editor->wowFlutter->getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    EXPECT_EQ (editor->fader->getSliderStyle(), juce::Slider::LinearVertical);
    EXPECT_EQ (settingsOnDisk()["knob_mode"], juce::var ("linear"));
}

// The sensitivity is the pixel length of a drag that sweeps the whole range.
TEST_P (SensitivityChoice, SetsTheDragDistanceOfAFullSweep)
{
    menu().handleResult (GetParam().item);
    for (auto* knob : knobs())
        EXPECT_EQ (knob->getMouseDragSensitivity(), GetParam().pixels);
    EXPECT_EQ (settingsOnDisk()["knob_sensitivity"], juce::var (GetParam().text));

    // Dragging that far sweeps a knob from one end to the other; half as far, half the range.
    auto& knob = *editor->recLevel;
    // A drag starting at (49, 49), inside the knob, moving upward raises the value. For "normal",
    // 107.5 px gives 0.5 within 0.01, allowing for whole-pixel mouse positions. The full 215 px
    // lands on the maximum of 1.0.
    knob.setValue (0.0);
    const float travel = (float) GetParam().pixels;
    drag (knob, { 49.0f, 49.0f }, { 49.0f, 49.0f - travel / 2.0f }, juce::ModifierKeys::leftButtonModifier);
    EXPECT_NEAR (knob.getValue(), 0.5, 0.01);
    knob.setValue (0.0);
    drag (knob, { 49.0f, 49.0f }, { 49.0f, 49.0f - travel }, juce::ModifierKeys::leftButtonModifier);
    EXPECT_NEAR (knob.getValue(), 1.0, 1.0e-9);
}

INSTANTIATE_TEST_SUITE_P (Items,
                          SensitivityChoice,
                          ::testing::Values (SensitivityCase{ 3, 215, "normal" },
                                             SensitivityCase{ 4, 290, "medium" },
                                             SensitivityCase{ 5, 370, "low" }));

TEST_P (SizeChoice, ScalesTheWindowAndKeepsItsOwnCoordinates)
{
    menu().handleResult (GetParam().item);
    // The scale is read through a static getter, so it is a single value for the whole plug-in,
    // not one per editor.
    EXPECT_EQ (BaseEditor::getInterfaceScale(), GetParam().scale);
    EXPECT_EQ (editor->getTransform(), juce::AffineTransform::scale (GetParam().scale));
    // Only the transform grows: at 2.0 the editor fills 1960 x 1258 in its parent. Its local
    // bounds stay at the 980 x 629 design size, so child layout never sees the scale.
    EXPECT_EQ (editor->getBoundsInParent(), juce::Rectangle<int> (0, 0, 980, 629).transformedBy (juce::AffineTransform::scale (GetParam().scale)));
    EXPECT_EQ (editor->getLocalBounds(), juce::Rectangle<int> (0, 0, 980, 629));
    EXPECT_EQ (settingsOnDisk()["gui_size"], juce::var (GetParam().text));
}

INSTANTIATE_TEST_SUITE_P (Items,
                          SizeChoice,
                          ::testing::Values (SizeCase{ 6, 0.8f, "xs" },
                                             SizeCase{ 7, 0.9f, "s" },
                                             SizeCase{ 8, 1.0f, "m" },
                                             SizeCase{ 9, 1.1f, "l" },
                                             SizeCase{ 10, 1.5f, "xl" },
                                             SizeCase{ 11, 2.0f, "xxl" }));

// The transform is the host's factor times the user's size, and a size chosen in one editor
// applies to every open editor.
TEST_F (MenuTest, SizeMultipliesTheHostsScaleInEveryOpenEditor)
{
    CalvoraProcessor otherProcessor;
    TestEditor other (otherProcessor);

    // A host on a high-density screen asks for 125 %.
    editor->setScaleFactor (1.25f);
    // With the host at 1.25, choosing XXL gives 1.25 × 2.0 = 2.5 here. The second editor, which
    // has no host factor, gets 2.0.
    EXPECT_EQ (editor->getTransform(), juce::AffineTransform::scale (1.25f));

    menu().handleResult (Menu::sizeXXL);
    EXPECT_EQ (editor->getTransform(), juce::AffineTransform::scale (2.5f));
    EXPECT_EQ (other.getTransform(), juce::AffineTransform::scale (2.0f));

    // The host changes its mind: the user's size stays.
    editor->setScaleFactor (1.0f);
    EXPECT_EQ (editor->getTransform(), juce::AffineTransform::scale (2.0f));

    other.getMenu().handleResult (Menu::sizeM);
    EXPECT_EQ (editor->getTransform(), juce::AffineTransform::scale (1.0f));
    EXPECT_EQ (other.getTransform(), juce::AffineTransform::scale (1.0f));
}

// Each save writes the whole set of choices, not only the latest one, and adds no other keys:
// exactly three properties remain.
TEST_F (MenuTest, TheFileHoldsEveryChoiceMadeSoFar)
{
    menu().handleResult (Menu::knobCircular);
    menu().handleResult (Menu::sensitivityLow);
    menu().handleResult (Menu::sizeXL);

    const auto onDisk = settingsOnDisk();
    ASSERT_TRUE (onDisk.isObject());
    EXPECT_EQ (onDisk["knob_mode"], juce::var ("circular"));
    EXPECT_EQ (onDisk["knob_sensitivity"], juce::var ("low"));
    EXPECT_EQ (onDisk["gui_size"], juce::var ("xl"));
    EXPECT_EQ (onDisk.getDynamicObject()->getProperties().size(), 3);
}

TEST_F (MenuTest, DismissingTheMenuOrAnUnknownItemWritesNothing)
{
    // 0 is what a dismissed JUCE pop-up menu returns; -1, 17 and 1000 match no item. None of them
    // may create the file or even its folder.
    for (const int item : { 0, -1, 17, 1000 })
        menu().handleResult (item);
    EXPECT_FALSE (home.settingsFile().exists());
    EXPECT_FALSE (home.settingsFile().getParentDirectory().exists());

    // After a real save, non-items still leave the file's bytes untouched and keep the medium
    // sensitivity of 290 px.
    menu().handleResult (Menu::sensitivityMedium);
    const auto written = bytesOf (home.settingsFile());
    for (const int item : { 0, 17 })
        menu().handleResult (item);
    EXPECT_EQ (bytesOf (home.settingsFile()), written);
    EXPECT_EQ (editor->recLevel->getMouseDragSensitivity(), 290);
}

TEST_F (MenuTest, UpdatesAndTheWebManualOpenInTheBrowser)
{
    const auto installedManual = juce::File::getSpecialLocation (juce::File::globalApplicationsDirectory)
                                     .getChildFile (TEST_VENDOR_NAME)
                                     .getChildFile ("Manuals/Calvora.pdf");
    // The test expects the web manual only when no manual is installed locally, so it skips when
    // one is found.
    if (installedManual.exists())
        GTEST_SKIP() << "a manual is installed at " << installedManual.getFullPathName();

    OpenedUrls opened;
    menu().handleResult (Menu::checkForUpdates);
    menu().handleResult (Menu::openManual);
    // Both URLs are checked in the order the items were chosen. Neither choice is a setting, so no
    // settings file appears.
    EXPECT_EQ (opened.urls, juce::StringArray ({ TEST_VENDOR_UPDATE_URL, TEST_VENDOR_MANUAL_BASE_URL "Calvora_Manual.pdf" }));
    EXPECT_TRUE (opened.urls[1].endsWith ("Calvora_Manual.pdf"));
    EXPECT_FALSE (home.settingsFile().exists());
}

//==============================================================================
TEST_F (MenuTest, SaveReplacesAPlainFileWhereTheFolderBelongs)
{
    // A plain file stands where the settings folder belongs. Saving must replace it with a folder
    // and then write the settings inside it.
    const auto folder = home.settingsFile().getParentDirectory();
    ASSERT_TRUE (folder.getParentDirectory().createDirectory());
    ASSERT_TRUE (folder.replaceWithText ("in the way"));

    menu().setKnobMode (Menu::knobCircular);
    EXPECT_TRUE (menu().saveSettings().wasOk());
    EXPECT_TRUE (folder.isDirectory());
    EXPECT_EQ (settingsOnDisk()["knob_mode"], juce::var ("circular"));
}

// Here a plain file is an ancestor of the target path, so the folder cannot be made. The save must
// fail and leave the blocking file untouched.
TEST_F (MenuTest, SaveFailsCleanlyWhenTheFolderCannotBeMade)
{
    const auto blocker = home.folder.getChildFile ("plain");
    ASSERT_TRUE (blocker.replaceWithText ("a file, not a folder"));
    // forFile binds settings to an arbitrary path, outside the home location that the fixture's
    // editor uses.
    const auto settings = UserSettings::forFile (blocker.getChildFile ("VantrellAudio/settings.json"));

    settings->set (UserSettings::knobMode, "circular");
    EXPECT_TRUE (settings->save().failed());
    EXPECT_EQ (blocker.loadFileAsString(), "a file, not a folder");
}

// The temporary file cannot be created, so the save fails before the old file is replaced. The
// folder still holds just that one entry.
TEST_F (MenuTest, AFailedSaveLeavesTheOldFileAsItWas)
{
    const auto folder = home.folder.getChildFile ("Settings");
    ASSERT_TRUE (folder.createDirectory());
    const auto oldFile = longestNamedFileIn (folder);
    ASSERT_TRUE (writeDirectly (oldFile, "{\n  \"knob_mode\": \"linear\"\n}\n"));
    const auto before = bytesOf (oldFile);
    const auto settings = UserSettings::forFile (oldFile);

    settings->set (UserSettings::knobMode, "circular");
    EXPECT_TRUE (settings->save().failed());
    EXPECT_EQ (bytesOf (oldFile), before);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1); // no temporary file left
}

TEST_F (MenuTest, SaveIntoAReadOnlyFolderFailsAndKeepsTheOldFile)
{
    // The root user can write into read-only folders, so the check below would prove nothing
    // there.
    if (permissionsAreIgnored())
        GTEST_SKIP() << "running as root: folder permissions do not stop writes";

    const auto folder = home.settingsFile().getParentDirectory();
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (home.settingsFile().replaceWithText ("{ \"gui_size\": \"s\" }"));
    const auto before = bytesOf (home.settingsFile());
    ASSERT_TRUE (folder.setReadOnly (true));

    // The setter and saveSettings are called separately so that the failing Result can be checked
    // directly.
    menu().setUiSize (Menu::sizeXXL);
    EXPECT_TRUE (menu().saveSettings().failed());
    EXPECT_EQ (bytesOf (home.settingsFile()), before);
}

//==============================================================================
TEST_F (MenuTest, InformationOfAnUnpreparedProcessor)
{
    juce::StringArray lines;
    lines.addLines (menu().getInformationText());
    // Eleven lines in all: plugin, version and format, a blank line, the OS, a blank line, the
    // host, a blank line, then channels, block size and sample rate. On a mismatch the whole text
    // is printed.
    ASSERT_EQ (lines.size(), 11) << menu().getInformationText();
    EXPECT_EQ (lines[0], "Plugin: Calvora");
    EXPECT_EQ (lines[1], "Version: 3.0.0 BUILD 336");
    EXPECT_EQ (lines[2], "Format: "); // no wrapper around a processor built directly
    EXPECT_EQ (lines[3], "");
    EXPECT_TRUE (lines[4].startsWith ("OS: " + SystemInfo::operatingSystem() + " ("));
    EXPECT_TRUE (lines[4].endsWith (")"));
    EXPECT_EQ (lines[5], "");
    EXPECT_EQ (lines[6], "Host: " + juce::String (juce::PluginHostType().getHostDescription()));
    // Outside any host, the host description reads "Unknown".
    if (juce::PluginHostType().type == juce::PluginHostType::UnknownHost)
    {
        EXPECT_EQ (lines[6], "Host: Unknown");
    }
    EXPECT_EQ (lines[7], "");
    // A processor that was never prepared reports zero channels, block size and rate.
    EXPECT_EQ (lines[8], "Channel Config: 0-0");
    EXPECT_EQ (lines[9], "Blocksize: 0 Samples");
    EXPECT_EQ (lines[10], "Samplerate: 0 Hz");
}

TEST_P (PreparedInformation, ShowsWhatThePreparationRecorded)
{
    // The same set is used for input and output, so the channel line reads "inputs-outputs", for
    // example "2-2".
    const auto set = GetParam().channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    ASSERT_TRUE (processor.setBusesLayout (layout));
    processor.prepareToPlay (GetParam().sampleRate, GetParam().blockSize);

    const auto text = menu().getInformationText();
    EXPECT_TRUE (text.startsWith ("Plugin: Calvora\nVersion: 3.0.0 BUILD 336\nFormat: \n\nOS: "));
    EXPECT_TRUE (text.endsWith (juce::String ("\n\nChannel Config: ") + GetParam().channelLine + "\nBlocksize: " + GetParam().blockLine + "\nSamplerate: " + GetParam().rateLine)) << text;
}

// 88199.9 Hz prints as "88199 Hz": the fraction is dropped, not rounded up.
INSTANTIATE_TEST_SUITE_P (Preparations,
                          PreparedInformation,
                          ::testing::Values (PreparedCase{ 2, 48000.0, 512, "2-2", "512 Samples", "48000 Hz" },
                                             PreparedCase{ 1, 44100.0, 64, "1-1", "64 Samples", "44100 Hz" },
                                             PreparedCase{ 2, 88199.9, 1024, "2-2", "1024 Samples", "88199 Hz" })); // truncated

TEST_P (FormatLine, NamesTheWrapperTheProcessorRunsIn)
{
    // The wrapper type applies to the next processor constructed, and is reset at once so later
    // processors are built unwrapped.
    juce::AudioProcessor::setTypeOfNextNewPlugin (GetParam().wrapper);
    CalvoraProcessor wrapped;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

    TestEditor editor (wrapped);
    juce::StringArray lines;
    lines.addLines (editor.getMenu().getInformationText());
    EXPECT_EQ (lines[2], GetParam().line);
}

INSTANTIATE_TEST_SUITE_P (Wrappers,
                          FormatLine,
                          ::testing::Values (FormatCase{ "VST3", juce::AudioProcessor::wrapperType_VST3, "Format: VST3" },
                                             FormatCase{ "LV2", juce::AudioProcessor::wrapperType_LV2, "Format: LV2" },
                                             FormatCase{ "Standalone", juce::AudioProcessor::wrapperType_Standalone, "Format: Standalone" },
                                             FormatCase{ "None", juce::AudioProcessor::wrapperType_Undefined, "Format: " }),
                          formatName);

TEST (SystemInformation, NamesTheProcessorAsTheKernelDescribesIt)
{
    juce::StringArray lines;
    // The file exists only on Linux. Elsewhere the text is empty, no model name is found and the
    // test skips.
    lines.addLines (juce::File ("/proc/cpuinfo").loadFileAsString());
    juce::String modelName;
    for (const auto& line : lines)
        if (line.upToFirstOccurrenceOf (":", false, false).trim() == "model name")
        {
            modelName = line.fromFirstOccurrenceOf (":", false, false).trim();
            break;
        }
    if (modelName.isEmpty())
        GTEST_SKIP() << "the kernel gives no model name here";

    // The brand is compared with at most the first 63 characters of the kernel's model name.
    EXPECT_EQ (SystemInfo::processorBrand(), modelName.substring (0, 63));
    EXPECT_TRUE (SystemInfo::operatingSystem().isNotEmpty());
#if defined(__x86_64__) || defined(__i386__)
    // On x86 builds the vendor string must be exactly 12 characters.
    EXPECT_EQ (SystemInfo::processorVendor().length(), 12);
#endif
}
} // namespace VNT::Testing
