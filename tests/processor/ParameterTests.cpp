/*
 * Checks, through the ProcessorTest fixture, the processor's ten parameters: their order, ids and
 * default texts, the text a host shows and parses for a value, and how changes reach the engine.
 * Values set on parameters go to the engine only while a block is processed, so each spy test
 * moves a parameter and then calls processOneBlock before reading spy.changes. The LevelLink tests
 * drive the processor's own link between the two levels. The last test builds ParameterLinks
 * directly on a fresh processor's tree to cover the parallel and follow modes.
 */
#include "support/ProcessorFixture.h"

namespace VNT::Testing
{
TEST_F (ProcessorTest, ListsTenParametersInHostOrderWithTheirDefaults)
{
    // One row per parameter in host order; a row's position is also the parameter's index into
    // parameterIds and sentParameterValues.
    const struct
    {
        const char* id;
        const char* defaultText;
    } expected[] = {
        { "Power", "On" },
        { "Rec Level", "0.0 dB" },
        { "Pbk Level", "0.0 dB" },
        { "Bias", "Normal" },
        { "Tape Spd", "15 ips" },
        { "Tape Type", "Red" },
        { "Noise", "On" },
        { "Wow Flutter", "0.0" },
        { "Meter L", "Output" },
        { "Meter R", "Output" },
    };

    const auto& params = processor->getParameters();
    ASSERT_EQ (params.size(), 10);
    ASSERT_EQ (processor->numParameters, 10);

    for (int i = 0; i < 10; ++i)
    {
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->paramID, expected[i].id);
        EXPECT_EQ (p->getName (100), expected[i].id);
        EXPECT_EQ (processor->parameterIds[i], expected[i].id);
        // The default normalised value rendered as text, e.g. Rec Level's default 0.5 shows as
        // "0.0 dB".
        EXPECT_EQ (p->getText (p->getDefaultValue(), 100), expected[i].defaultText) << expected[i].id;
        EXPECT_EQ (p->getVersionHint(), 1);
        EXPECT_TRUE (p->isAutomatable());
    }

    // Only the two levels are flagged as meta-parameters; the level link tests below show one of
    // them moving the other.
    EXPECT_TRUE (parameter ("Rec Level").isMetaParameter());
    EXPECT_TRUE (parameter ("Pbk Level").isMetaParameter());
    EXPECT_FALSE (parameter ("Wow Flutter").isMetaParameter());
    EXPECT_FALSE (parameter ("Power").isMetaParameter());
    // A choice is held raw as its index, so Tape Type's default is 2.0 where Rec Level's last sent
    // value is its normalised 0.5.
    EXPECT_EQ (raw ("Tape Type"), 2.0f);
    EXPECT_EQ (processor->sentParameterValues[tapeTypeParameter], 2.0f);
    EXPECT_EQ (processor->sentParameterValues[recLevelParameter], 0.5f);
}

TEST_F (ProcessorTest, LevelAndWowTextsRoundTripAsHostsShowThem)
{
    // Levels map 0..1 linearly onto -24..+24 dB, so 0.674545 gives 0.174545 × 48 ≈ 8.38, shown as
    // "8.4 dB", and Pbk 0.49 gives -0.48, shown as "-0.5 dB"; Wow Flutter maps 0..1 onto 0..10, so
    // 0.861818 shows as "8.6".
    const struct
    {
        const char* id;
        float value;
        const char* text;
    } shown[] = {
        { "Rec Level", 0.5f, "0.0 dB" },
        { "Rec Level", 0.0f, "-24.0 dB" },
        { "Rec Level", 1.0f, "24.0 dB" },
        { "Pbk Level", 0.49f, "-0.5 dB" },
        { "Rec Level", 0.674545f, "8.4 dB" },
        { "Rec Level", 0.870909f, "17.8 dB" },
        { "Rec Level", 0.092727f, "-19.5 dB" },
        { "Wow Flutter", 0.0f, "0.0" },
        { "Wow Flutter", 0.55f, "5.5" },
        { "Wow Flutter", 1.0f, "10.0" },
        { "Wow Flutter", 0.861818f, "8.6" },
        { "Wow Flutter", 0.04f, "0.4" },
    };
    for (const auto& c : shown)
        EXPECT_EQ (parameter (c.id).getText (c.value, 3), c.text) << c.id << " " << c.value;

    // Parsing inverts that mapping and clamps: "6 dB" gives (6 + 24) / 48 = 0.625, "30" gives 1.0
    // and "-100 dB" gives 0.0. Unreadable text ("abc" or "") reads as 0 dB, which is 0.5. Huge
    // exponents clamp to the top, a vanishing negative number reads as zero and "nan" gives Wow
    // Flutter 0. For Wow Flutter "1e0…" is 1, which is 0.1. Choice names match case-sensitively:
    // "Blue" maps to 0.5, while "blue" matches nothing and gives 0.
    const struct
    {
        const char* id;
        const char* text;
        float value;
    } typed[] = {
        { "Rec Level", "6 dB", 0.625f },
        { "Rec Level", "  -24", 0.0f },
        { "Rec Level", "30", 1.0f },
        { "Rec Level", "-100 dB", 0.0f },
        { "Rec Level", "abc", 0.5f },
        { "Rec Level", "", 0.5f },
        { "Pbk Level", "1e999", 1.0f },
        { "Pbk Level", "+1E7777777777 dB", 1.0f }, // an exponent longer than JUCE's reader can count
        { "Pbk Level", "-1e-00000077777777777", 0.5f },
        { "Wow Flutter", "1e0000000000000", 0.1f },
        { "Wow Flutter", "\t\v 3e000000000000000000018446744073709551615", 1.0f },
        { "Wow Flutter", "5", 0.5f },
        { "Wow Flutter", "4.5", 0.45f },
        { "Wow Flutter", "-3", 0.0f },
        { "Wow Flutter", "12", 1.0f },
        { "Wow Flutter", "nan", 0.0f },
        { "Tape Type", "Blue", 0.5f },
        { "Tape Type", "blue", 0.0f },
        { "Bias", "+5 dB", 1.0f },
    };
    for (const auto& c : typed)
        EXPECT_FLOAT_EQ (parameter (c.id).getValueForText (c.text), c.value) << c.id << " '" << c.text << "'";
}

// The first move differs from the last sent 0.5 by 0.00005 and is held back. The second differs
// from that same 0.5 by 0.00015 and is sent with its full value, so the comparison is against the
// last value sent, not the last value set.
TEST_F (ProcessorTest, SmallMovesAreWithheldUntilTheyAddUp)
{
    auto& spy = installSpy();
    prepare();
    processOneBlock();
    ASSERT_TRUE (spy.changes.empty()) << "nothing moved, nothing is sent";

    parameter ("Rec Level").setValueNotifyingHost (0.50005f);
    processOneBlock();
    EXPECT_TRUE (spy.changes.empty());

    parameter ("Rec Level").setValueNotifyingHost (0.50015f);
    processOneBlock();
    ASSERT_EQ (spy.changes.size(), 1u);
    EXPECT_EQ (spy.changes[0].index, recLevelParameter);
    EXPECT_FLOAT_EQ (spy.changes[0].value, 0.50015f);

    // Choices reach the engine as an index, so normalised 0 arrives as 0.0 and not as a fraction
    // of the range.
    parameter ("Tape Type").setValueNotifyingHost (0.0f);
    processOneBlock();
    ASSERT_EQ (spy.changes.size(), 2u);
    EXPECT_EQ (spy.changes[1].index, tapeTypeParameter);
    EXPECT_EQ (spy.changes[1].value, 0.0f) << "choices arrive as their index";
}

// Preparing again with the same rate and block size sends nothing. A new rate or a new block size
// makes only the first block afterwards send all ten parameters, in index order, with their
// current values.
TEST_F (ProcessorTest, ConfigurationChangeResendsEveryParameterOnce)
{
    auto& spy = installSpy();
    prepare (48000.0, 512);
    processOneBlock();
    prepare (48000.0, 512);
    processOneBlock();
    EXPECT_TRUE (spy.changes.empty()) << "same configuration, nothing re-sent";

    // The rate is scaled by one plus half the machine epsilon, at most a rounding step from 48000,
    // and must count as unchanged.
    const double tinyMove = 48000.0 * (1.0 + std::numeric_limits<double>::epsilon() / 2);
    prepare (tinyMove, 512);
    processOneBlock();
    EXPECT_TRUE (spy.changes.empty()) << "a rounding error is not a new rate";

    for (auto [rate, block] : { std::pair{ 96000.0, 512 }, std::pair{ 96000.0, 256 } })
    {
        spy.changes.clear();
        prepare (rate, block);
        processOneBlock();
        ASSERT_EQ (spy.changes.size(), 10u) << rate << " " << block;
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ (spy.changes[(size_t) i].index, i);
        // The resend carries choices as indices, so Tape Type arrives as its default index 2.
        EXPECT_EQ (spy.changes[tapeTypeParameter].value, 2.0f);

        spy.changes.clear();
        processOneBlock();
        EXPECT_TRUE (spy.changes.empty()) << "only the first block re-sends";
    }
}

// setParameterValue must wrap the change in a begin/end gesture pair around exactly one value
// notification, the same sequence a host sees from a user's edit.
TEST_F (ProcessorTest, SetParameterValueActsAsAHostVisibleGesture)
{
    struct GestureListener : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float v) override { values.push_back (v); }
        void parameterGestureChanged (int, bool starting) override { gestures.push_back (starting); }
        std::vector<float> values;
        std::vector<bool> gestures;
    } listener;

    auto& wow = parameter ("Wow Flutter");
    wow.addListener (&listener);
    processor->setParameterValue (wowFlutterParameter, 0.3f);
    wow.removeListener (&listener);

    EXPECT_FLOAT_EQ (raw ("Wow Flutter"), 0.3f);
    EXPECT_EQ (listener.gestures, (std::vector<bool>{ true, false }));
    ASSERT_EQ (listener.values.size(), 1u);
}

//==============================================================================
class LevelLinkTest : public ProcessorTest
{
protected:
    // Levels are set the way a host sets them, through setValueNotifyingHost, which is the path
    // the link reacts to.
    void setLevel (const char* id, float v) { parameter (id).setValueNotifyingHost (v); }
    float level (const char* id) { return parameter (id).getValue(); }
};

TEST_F (LevelLinkTest, InactiveLinkLeavesTheOtherLevelAlone)
{
    setLevel ("Rec Level", 0.7f);
    EXPECT_FLOAT_EQ (level ("Pbk Level"), 0.5f);
}

TEST_F (LevelLinkTest, MirrorMovesTheOtherLevelTheOtherWay)
{
    processor->levelLink->active = true;
    setLevel ("Rec Level", 0.7f);
    EXPECT_NEAR (level ("Pbk Level"), 0.3f, 1e-6f);
    setLevel ("Pbk Level", 0.2f);
    EXPECT_NEAR (level ("Rec Level"), 0.8f, 1e-6f);
}

TEST_F (LevelLinkTest, OtherLevelStopsAtItsBound)
{
    setLevel ("Pbk Level", 0.1f);
    setLevel ("Rec Level", 0.4f);
    processor->levelLink->active = true;
    setLevel ("Rec Level", 0.7f);
    EXPECT_EQ (level ("Pbk Level"), 0.0f);
    setLevel ("Rec Level", 0.9f);
    EXPECT_EQ (level ("Pbk Level"), 0.0f);
}

// Switching the link on when the levels do not sum to 1 (0.9 + 0.6) moves neither. After that only
// the change carries over: Rec -0.05 gives Pbk +0.05.
TEST_F (LevelLinkTest, SwitchingOnCausesNoJump)
{
    setLevel ("Rec Level", 0.9f);
    setLevel ("Pbk Level", 0.6f);
    processor->levelLink->active = true;
    EXPECT_FLOAT_EQ (level ("Rec Level"), 0.9f);
    EXPECT_FLOAT_EQ (level ("Pbk Level"), 0.6f);

    setLevel ("Rec Level", 0.85f);
    EXPECT_NEAR (level ("Pbk Level"), 0.65f, 1e-6f) << "moves only by the linked change";
}

// Parallel moves the target by the source's change (Rec 0.5→0.6 takes Wow 0→0.1), while follow
// copies the source's value (Rec 0.25 sets Wow 0.25). The parallel link is switched off before the
// values are reset, so the reset does not drag Wow along.
TEST (ParameterLinkModes, FollowAndParallel)
{
    CalvoraProcessor processor;
    auto& tree = processor.parameterState;
    auto& rec = *tree.getParameter ("Rec Level");
    auto& wow = *tree.getParameter ("Wow Flutter");

    ParameterLink parallel (tree, "Rec Level", "Wow Flutter", ParameterLink::parallel);
    parallel.active = true;
    rec.setValueNotifyingHost (0.6f);
    EXPECT_NEAR (wow.getValue(), 0.1f, 1e-6f);
    parallel.active = false;

    rec.setValueNotifyingHost (0.5f);
    wow.setValueNotifyingHost (0.0f);
    ParameterLink follow (tree, "Rec Level", "Wow Flutter", ParameterLink::follow);
    follow.active = true;
    rec.setValueNotifyingHost (0.25f);
    EXPECT_FLOAT_EQ (wow.getValue(), 0.25f);
}
} // namespace VNT::Testing
