/*
 * Checks the export of the panel's settings as a preset: getPresetText gives twelve lines ending
 * in "\n", and writePresetFile writes the same lines to disk with "\r\n". A parameterised test
 * changes one control and expects only that control's line to change, with values printed to six
 * significant digits. The remaining tests write into a fresh "Presets" folder and check that every
 * failed write leaves the old file as it was, with no stray temporary file beside it.
 */
#include "EditorTestSupport.h"

#include "CalvoraEditor.h"

namespace VNT::Testing
{
namespace
{
    // The export of the tape machine's panel with every control at its default.
    const juce::StringArray defaultLines{ "Preset for Calvora",
                                          "",
                                          "Rec Level: 0.5",
                                          "Pbk Level: 0.5",
                                          "Wow Flutter: 0",
                                          "Power: 1 On",
                                          "Noise: 1 On",
                                          "Meter L: 1 Output",
                                          "Meter R: 1 Output",
                                          "Tape Type: 2 Red",
                                          "Bias: 0 Normal",
                                          "Tape Spd: 1 15 ips" };

    // Every line, the last included, is followed by lineEnd: "a", "b" with "\r\n" gives
    // "a\r\nb\r\n".
    juce::String joined (const juce::StringArray& lines, const char* lineEnd)
    {
        juce::String text;
        for (const auto& line : lines)
            text << line << lineEnd;
        return text;
    }

    juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        return block;
    }

    // The raw UTF-8 bytes without a terminating null, so they compare directly with a file's
    // contents.
    juce::MemoryBlock bytesOf (const juce::String& text)
    {
        return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
    }

    class PresetExportTest : public EditorTest
    {
    protected:
        void SetUp() override
        {
            editor = std::make_unique<CalvoraEditor> (processor);
            ASSERT_TRUE (editor->getMenu().getSettings().getFile().isAChildOf (home.folder));
            // The folder starts empty, so the file counts below show exactly what a write left
            // behind.
            ASSERT_TRUE (presets.createDirectory());
        }

        void TearDown() override { editor.reset(); }

        Menu& menu() { return editor->getMenu(); }

        // Counts both files and folders, directly inside the folder only.
        int numberOfFilesIn (const juce::File& folder) const { return folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"); }

        std::unique_ptr<CalvoraEditor> editor;
        // The folder the presets are saved in; nothing else writes there.
        juce::File presets = home.folder.getChildFile ("Presets");
    };

    // parameterId is both the parameter to change and the prefix of the line it controls.
    // normalised is the 0–1 value sent to the host.
    struct ChangeCase
    {
        const char* name;
        const char* parameterId;
        float normalised;
        const char* line;
    };

    class PresetAfterChange : public PresetExportTest, public ::testing::WithParamInterface<ChangeCase>
    {
    };

    std::string caseName (const ::testing::TestParamInfo<ChangeCase>& info) { return info.param.name; }
} // namespace

TEST_F (PresetExportTest, DefaultsGiveTheTwelveLinesWithWindowsLineEnds)
{
    EXPECT_EQ (menu().getPresetText(), joined (defaultLines, "\n"));

    const auto file = presets.getChildFile ("Default.h");
    ASSERT_TRUE (menu().writePresetFile (file).wasOk());
    EXPECT_EQ (bytesOf (file), bytesOf (joined (defaultLines, "\r\n")));
}

TEST_P (PresetAfterChange, WritesTheChangedControlInItsPlace)
{
    const auto& change = GetParam();
    // Choice values are normalised across their options: for Tape Type, 0.5 selects option 1
    // ("Blue"), and for Bias, 1.0 selects option 2.
    processor.parameterState.getParameter (change.parameterId)->setValueNotifyingHost (change.normalised);

    auto expected = defaultLines;
    // Only the line starting with "<id>: " is replaced; the other eleven keep their defaults.
    for (auto& line : expected)
        if (line.startsWith (juce::String (change.parameterId) + ": "))
            line = change.line;

    const auto file = presets.getChildFile ("Changed.h");
    ASSERT_TRUE (menu().writePresetFile (file).wasOk());
    EXPECT_EQ (file.loadFileAsString(), joined (expected, "\r\n"));
}

// 0.1234567 rounds to "0.123457", and 0.1f, which is not exact in binary, still prints as "0.1".
INSTANTIATE_TEST_SUITE_P (Controls,
                          PresetAfterChange,
                          ::testing::Values (ChangeCase{ "SixDigits", "Rec Level", 0.674545f, "Rec Level: 0.674545" },
                                             ChangeCase{ "RoundedToSixDigits", "Rec Level", 0.1234567f, "Rec Level: 0.123457" },
                                             ChangeCase{ "FloatNoiseDropped", "Pbk Level", 0.1f, "Pbk Level: 0.1" },
                                             ChangeCase{ "One", "Pbk Level", 1.0f, "Pbk Level: 1" },
                                             ChangeCase{ "Zero", "Rec Level", 0.0f, "Rec Level: 0" },
                                             ChangeCase{ "Quarter", "Wow Flutter", 0.25f, "Wow Flutter: 0.25" },
                                             ChangeCase{ "MeterInput", "Meter L", 0.0f, "Meter L: 0 Input" },
                                             ChangeCase{ "PowerOff", "Power", 0.0f, "Power: 0 Off" },
                                             ChangeCase{ "TapeBlack", "Tape Type", 0.0f, "Tape Type: 0 Black" },
                                             ChangeCase{ "TapeBlue", "Tape Type", 0.5f, "Tape Type: 1 Blue" },
                                             ChangeCase{ "BiasHighest", "Bias", 1.0f, "Bias: 2 +5 dB" },
                                             ChangeCase{ "SlowTape", "Tape Spd", 0.0f, "Tape Spd: 0 7.5 ips" }),
                          caseName);

TEST_F (PresetExportTest, OverwritingALongerFileReplacesAllOfIt)
{
    const auto file = presets.getChildFile ("Old.h");
    // 200 copies of a 32-byte line make 6400 bytes. The shorter export must leave none of that
    // tail behind.
    ASSERT_TRUE (file.replaceWithText (juce::String::repeatedString ("an older and much longer preset\n", 200)));

    ASSERT_TRUE (menu().writePresetFile (file).wasOk());
    EXPECT_EQ (bytesOf (file), bytesOf (joined (defaultLines, "\r\n")));
    // A single entry means no temporary file remains beside the preset.
    EXPECT_EQ (numberOfFilesIn (presets), 1);
}

TEST_F (PresetExportTest, AMissingFolderFailsAndCreatesNothing)
{
    const auto folder = presets.getChildFile ("missing");
    const auto result = menu().writePresetFile (folder.getChildFile ("Preset.h"));
    EXPECT_TRUE (result.failed());
    EXPECT_TRUE (result.getErrorMessage().isNotEmpty());
    // The write must not create the missing folder.
    EXPECT_FALSE (folder.exists());
    EXPECT_EQ (numberOfFilesIn (presets), 0);
}

TEST_F (PresetExportTest, AFailedWriteLeavesTheOldFileAndNoTemporaryFile)
{
    // So long a name that the temporary file beside it cannot be created, whoever runs the test.
    const auto file = presets.getChildFile (juce::String::repeatedString ("p", 253) + ".h");
    // 253 letters plus ".h" make 255 characters, so a longer temporary name cannot be created.
    ASSERT_TRUE (writeDirectly (file, "an older preset"));

    const auto result = menu().writePresetFile (file);
    EXPECT_TRUE (result.failed());
    EXPECT_TRUE (result.getErrorMessage().isNotEmpty());
    EXPECT_EQ (file.loadFileAsString(), "an older preset");
    EXPECT_EQ (numberOfFilesIn (presets), 1);
}

TEST_F (PresetExportTest, AReadOnlyFolderFailsAndKeepsTheOldFile)
{
    // The root user can write into read-only folders, so the test would prove nothing there.
    if (permissionsAreIgnored())
        GTEST_SKIP() << "running as root: folder permissions do not stop writes";

    const auto file = presets.getChildFile ("Preset.h");
    ASSERT_TRUE (file.replaceWithText ("an older preset"));
    ASSERT_TRUE (presets.setReadOnly (true));

    EXPECT_TRUE (menu().writePresetFile (file).failed());
    EXPECT_EQ (file.loadFileAsString(), "an older preset");
    EXPECT_EQ (numberOfFilesIn (presets), 1);
}
} // namespace VNT::Testing
