/*
 * Checks the six factory programs: their names, how indices outside the list are clamped, what
 * each program sets and when its values reach the engine. A program change is ignored until a
 * block has been processed after preparation. For that reason most tests call prepare and
 * processOneBlock before setCurrentProgram.
 */
#include "support/ProcessorFixture.h"

namespace VNT::Testing
{
TEST_F (ProcessorTest, OffersSixNamedProgramsWithClampedLookup)
{
    const juce::StringArray names{ "Default", "Subtle Warmth", "Saturated", "Hissing Depleted", "Pumping Bass", "Flutter" };
    ASSERT_EQ (processor->getNumPrograms(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (processor->getProgramName (i), names[i]);

    // Name lookup clamps to the ends of the list: index 6 gives the last name and -3 gives the
    // first.
    EXPECT_EQ (processor->getProgramName (6), "Flutter");
    EXPECT_EQ (processor->getProgramName (-3), "Default");

    // Program names are fixed, so a rename is ignored.
    processor->changeProgramName (0, "Renamed");
    EXPECT_EQ (processor->getProgramName (0), "Default");
}

TEST_F (ProcessorTest, ProgramChangesBeforeTheFirstBlockAreIgnored)
{
    processor->setCurrentProgram (2);
    EXPECT_EQ (processor->getCurrentProgram(), 0);
    EXPECT_FLOAT_EQ (raw ("Rec Level"), 0.5f);

    // The first preparation arms the guard again.
    prepare();
    processor->setCurrentProgram (2);
    EXPECT_EQ (processor->getCurrentProgram(), 0);
    EXPECT_FLOAT_EQ (raw ("Rec Level"), 0.5f);

    processOneBlock();
    processor->setCurrentProgram (2);
    EXPECT_EQ (processor->getCurrentProgram(), 2);
    EXPECT_FLOAT_EQ (raw ("Rec Level"), 0.870909f);
    EXPECT_EQ (parameter ("Tape Type").getCurrentValueAsText(), "Blue");
}

TEST_F (ProcessorTest, ProgramsApplyTheirSettings)
{
    prepare();
    processOneBlock();

    // expectedProgram shows index clamping: 17 becomes the last program, 5, and -1 becomes 0.
    const struct
    {
        int program;
        int expectedProgram;
        const char* rec;
        const char* pbk;
        const char* bias;
        const char* speed;
        const char* tape;
        const char* wow;
    } cases[] = {
        { 1, 1, "8.4 dB", "-8.4 dB", "+3 dB", "15 ips", "Red", "0.0" },
        { 3, 3, "-19.5 dB", "19.5 dB", "+3 dB", "15 ips", "Black", "0.0" },
        { 4, 4, "24.0 dB", "-24.0 dB", "+5 dB", "7.5 ips", "Black", "0.0" },
        { 17, 5, "19.3 dB", "-19.3 dB", "Normal", "7.5 ips", "Blue", "8.6" },
        { -1, 0, "0.0 dB", "0.0 dB", "Normal", "15 ips", "Red", "0.0" },
    };

    for (const auto& c : cases)
    {
        // Power and Meter L are moved away before each program so each case shows the program
        // setting them back to On and Output.
        parameter ("Power").setValueNotifyingHost (0.0f);
        parameter ("Meter L").setValueNotifyingHost (0.0f);

        processor->setCurrentProgram (c.program);
        EXPECT_EQ (processor->getCurrentProgram(), c.expectedProgram);
        EXPECT_EQ (parameter ("Rec Level").getCurrentValueAsText(), c.rec) << c.program;
        EXPECT_EQ (parameter ("Pbk Level").getCurrentValueAsText(), c.pbk) << c.program;
        EXPECT_EQ (parameter ("Bias").getCurrentValueAsText(), c.bias) << c.program;
        EXPECT_EQ (parameter ("Tape Spd").getCurrentValueAsText(), c.speed) << c.program;
        EXPECT_EQ (parameter ("Tape Type").getCurrentValueAsText(), c.tape) << c.program;
        EXPECT_EQ (parameter ("Wow Flutter").getCurrentValueAsText(), c.wow) << c.program;
        EXPECT_EQ (parameter ("Power").getCurrentValueAsText(), "On");
        EXPECT_EQ (parameter ("Noise").getCurrentValueAsText(), "On");
        EXPECT_EQ (parameter ("Meter L").getCurrentValueAsText(), "Output");
    }
}

TEST_F (ProcessorTest, EveryPresetKeepsTheLevelsMirrored)
{
    for (int p = 0; p < processor->numPresets; ++p)
    {
        const auto& preset = processor->presets[p];
        EXPECT_EQ (preset.index, p);
        EXPECT_EQ (preset.numValues, 10);
        // Each preset stores its two levels as a pair that sums to 1, the relation the mirror link
        // keeps; e.g. 8.4 dB and -8.4 dB are 0.675 and 0.325.
        EXPECT_NEAR (preset.values[recLevelParameter] + preset.values[pbkLevelParameter], 1.0f, 2e-6f) << preset.name;
    }
}

TEST_F (ProcessorTest, AppliedProgramReachesTheEngineWithTheNextBlock)
{
    auto& spy = installSpy();
    prepare();
    processOneBlock();
    // Applying a program changes the parameters but sends nothing to the engine yet. The next
    // block sends only the five parameters program 4 moved from their defaults, in index order.
    processor->setCurrentProgram (4);
    EXPECT_TRUE (spy.changes.empty());

    processOneBlock();
    std::vector<int> indices;
    for (const auto& c : spy.changes)
        indices.push_back (c.index);
    EXPECT_EQ (indices, (std::vector<int>{ recLevelParameter, pbkLevelParameter, biasParameter, tapeSpeedParameter, tapeTypeParameter }));
}
} // namespace VNT::Testing
