/*
 * Checks the state blob the processor saves and restores: a four-byte magic, a four-byte
 * little-endian length, the UTF-8 XML text and a closing zero byte. blob builds such data by hand
 * and can write a wrong length. textOf reads the text back by skipping the eight header bytes and
 * the final zero. The tests pin the exact bytes saved by a new instance and require a
 * byte-identical round trip. They also cover partial, unknown, duplicate and malformed input, and
 * which values listeners hear afterwards depending on the wrapper type.
 */
#include "support/ProcessorFixture.h"

#include <map>

#include <optional>

namespace VNT::Testing
{
namespace
{
    // The XML declaration, ending in a space, that precedes the root element in each saved text.
    const char* const declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";

    // A new instance saves one PARAM per parameter, sorted by id, each holding its raw value; so
    // Tape Type stores its index 2.0 and the levels store 0.5.
    const char* const newInstanceXml =
        "<OK>"
        "<PARAM id=\"Bias\" value=\"0.0\"/>"
        "<PARAM id=\"Meter L\" value=\"1.0\"/>"
        "<PARAM id=\"Meter R\" value=\"1.0\"/>"
        "<PARAM id=\"Noise\" value=\"1.0\"/>"
        "<PARAM id=\"Pbk Level\" value=\"0.5\"/>"
        "<PARAM id=\"Power\" value=\"1.0\"/>"
        "<PARAM id=\"Rec Level\" value=\"0.5\"/>"
        "<PARAM id=\"Tape Spd\" value=\"1.0\"/>"
        "<PARAM id=\"Tape Type\" value=\"2.0\"/>"
        "<PARAM id=\"Wow Flutter\" value=\"0.0\"/>"
        "</OK>";

    // Wraps text the way the state format does: magic, length, text, zero byte.
    juce::MemoryBlock blob (const juce::String& text, std::optional<int> lengthField = {})
    {
        juce::MemoryOutputStream out;
        out.writeInt (0x21324356);
        const auto utf8 = text.toStdString();
        // lengthField lets a test write a length that does not match the text, for the malformed
        // and oversized cases.
        out.writeInt (lengthField.value_or ((int) utf8.size()));
        out.write (utf8.data(), utf8.size());
        out.writeByte (0);
        return out.getMemoryBlock();
    }

    juce::String textOf (const juce::MemoryBlock& state)
    {
        // Eight header bytes at the front and the zero byte at the end leave size - 9 bytes of
        // text.
        return juce::String::fromUTF8 (static_cast<const char*> (state.getData()) + 8, (int) state.getSize() - 9);
    }
} // namespace

class StateTest : public ProcessorTest
{
protected:
    juce::MemoryBlock save()
    {
        juce::MemoryBlock state;
        processor->getStateInformation (state);
        return state;
    }

    void restore (const juce::MemoryBlock& state) { processor->setStateInformation (state.getData(), (int) state.getSize()); }

    // Moves every parameter away from its default, so "kept" and "reset" differ.
    void moveAwayFromDefaults()
    {
        // A default above 0.5 goes to 0 and any other default, including 0.5, goes to 1, so each
        // parameter lands on the end further from its default.
        for (auto* p : processor->getParameters())
            p->setValueNotifyingHost (p->getDefaultValue() > 0.5f ? 0.0f : 1.0f);
    }
};

TEST_F (StateTest, NewInstanceSavesTheExactDocument)
{
    const auto state = save();
    // Nine bytes of framing: the length field must equal the size less 9, and the last byte must
    // be zero.
    ASSERT_GT (state.getSize(), 9u);
    const auto* bytes = static_cast<const uint8_t*> (state.getData());

    EXPECT_EQ (bytes[0], 0x56);
    EXPECT_EQ (bytes[1], 0x43);
    EXPECT_EQ (bytes[2], 0x32);
    EXPECT_EQ (bytes[3], 0x21);
    // The length is assembled low byte first, the same order as the magic bytes checked above.
    const uint32_t length = (uint32_t) bytes[4] | ((uint32_t) bytes[5] << 8) | ((uint32_t) bytes[6] << 16) | ((uint32_t) bytes[7] << 24);
    EXPECT_EQ (length, state.getSize() - 9);
    EXPECT_EQ (bytes[state.getSize() - 1], 0);
    EXPECT_EQ (textOf (state), juce::String (declaration) + newInstanceXml);
}

TEST_F (StateTest, RoundTripRestoresValuesAndSavesIdenticalBytes)
{
    parameter ("Rec Level").setValueNotifyingHost (0.674545f);
    parameter ("Tape Type").setValueNotifyingHost (0.5f);
    parameter ("Wow Flutter").setValueNotifyingHost (0.861818f);
    const auto first = save();

    CalvoraProcessor other;
    other.setStateInformation (first.getData(), (int) first.getSize());
    // A second instance restored from the blob must match every raw value, and its save must be
    // byte-identical; saving again from the first must also leave its bytes unchanged.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (other.rawParameterValues[i]->load(), processor->rawParameterValues[i]->load()) << processor->parameterIds[i];

    juce::MemoryBlock second;
    other.getStateInformation (second);
    EXPECT_EQ (first, second);
    EXPECT_EQ (save(), first) << "saving does not change the processor";
}

TEST_F (StateTest, RootTagIsMatchedWithoutRegardToCase)
{
    // A lowercase "ok" root is accepted and saved back as "OK". A root of any other name is
    // refused, so Rec Level keeps 0.25.
    restore (blob ("<ok><PARAM id=\"Rec Level\" value=\"0.25\"/></ok>"));
    EXPECT_FLOAT_EQ (raw ("Rec Level"), 0.25f);
    EXPECT_TRUE (textOf (save()).startsWith (juce::String (declaration) + "<OK>"));

    restore (blob ("<STATE><PARAM id=\"Rec Level\" value=\"0.75\"/></STATE>"));
    EXPECT_FLOAT_EQ (raw ("Rec Level"), 0.25f);
}

TEST_F (StateTest, PartialBlobKeepsOtherParametersAndAppendsThem)
{
    moveAwayFromDefaults();
    std::vector<float> before;
    for (int i = 0; i < 10; ++i)
        before.push_back (processor->rawParameterValues[i]->load());

    // Children in the blob keep their order; parameters absent from it keep their values and are
    // appended after them, sorted by id.
    restore (blob ("<OK><PARAM id=\"Rec Level\" value=\"0.75\"/></OK>"));

    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (processor->rawParameterValues[i]->load(), i == recLevelParameter ? 0.75f : before[(size_t) i]) << processor->parameterIds[i];

    const auto xml = juce::parseXML (textOf (save()));
    ASSERT_NE (xml, nullptr);
    juce::StringArray order;
    for (auto* child : xml->getChildIterator())
        order.add (child->getStringAttribute ("id"));
    EXPECT_EQ (order.joinIntoString (","), "Rec Level,Bias,Meter L,Meter R,Noise,Pbk Level,Power,Tape Spd,Tape Type,Wow Flutter");
}

TEST_F (StateTest, UnknownChildrenSurviveARestoreAndASave)
{
    // An unknown PARAM is kept verbatim, with its extra attribute and escaping, and is saved again
    // after the known child it followed.
    restore (blob ("<OK><PARAM id=\"Tape Type\" value=\"1.0\"/><PARAM id=\"Old Knob\" value=\"3.5\" extra=\"a&amp;b\"/></OK>"));
    EXPECT_EQ (raw ("Tape Type"), 1.0f);

    const auto text = textOf (save());
    EXPECT_TRUE (text.contains ("<PARAM id=\"Old Knob\" value=\"3.5\" extra=\"a&amp;b\"/>")) << text;
    EXPECT_TRUE (text.startsWith (juce::String (declaration) + "<OK><PARAM id=\"Tape Type\" value=\"1.0\"/><PARAM id=\"Old Knob\""));
}

TEST_F (StateTest, ValuesAreClampedDuplicatesResolvedAndMissingValuesDefaulted)
{
    moveAwayFromDefaults();
    restore (blob ("<OK>"
                   "<PARAM id=\"Tape Type\" value=\"7\"/>"
                   "<PARAM id=\"Rec Level\" value=\"-1\"/>"
                   "<PARAM id=\"Bias\" value=\"1\"/><PARAM id=\"Bias\" value=\"2\"/>"
                   "<PARAM id=\"Wow Flutter\"/>"
                   "<PARAM id=\"power\" value=\"0\"/>"
                   "</OK>"));

    // Tape Type 7 clamps to the top index, shown as Red, and Rec Level -1 clamps to 0.
    EXPECT_EQ (parameter ("Tape Type").getCurrentValueAsText(), "Red");
    EXPECT_EQ (raw ("Rec Level"), 0.0f);
    EXPECT_EQ (raw ("Bias"), 2.0f) << "the last child naming a parameter wins";
    EXPECT_EQ (raw ("Wow Flutter"), 0.0f) << "no value: the default";
    EXPECT_EQ (raw ("Power"), 0.0f) << "ids are case-sensitive, so Power kept its moved value";
}

TEST_F (StateTest, MalformedBlobsChangeNothing)
{
    moveAwayFromDefaults();
    prepare();
    processOneBlock();
    processor->setCurrentProgram (3);
    const auto before = save();

    const juce::String valid ("<OK><PARAM id=\"Rec Level\" value=\"0.75\"/></OK>");
    auto wrongMagic = blob (valid);
    static_cast<char*> (wrongMagic.getData())[0] = 'X';

    // Each case must be rejected whole: every value and the current program stay as saved in
    // before. This includes a header with no text, a bad magic, and a length of zero or below.
    const std::vector<std::pair<const char*, juce::MemoryBlock>> cases = {
        { "empty", juce::MemoryBlock() },
        { "eight bytes", juce::MemoryBlock (blob (valid).getData(), 8) },
        { "wrong magic", wrongMagic },
        { "zero length", blob (valid, 0) },
        { "negative length", blob (valid, -5) },
        { "not xml", blob ("this is not xml <") },
        { "truncated xml", blob ("<OK><PARAM id=\"Rec Level\" value=\"0.75\"") },
    };

    for (const auto& [name, data] : cases)
    {
        restore (data);
        EXPECT_EQ (save(), before) << name;
        EXPECT_EQ (processor->getCurrentProgram(), 3) << name;
    }

    // A length larger than the data is cut to the data.
    restore (blob (valid, 100000));
    EXPECT_FLOAT_EQ (raw ("Rec Level"), 0.75f);
}

TEST_F (StateTest, RestoreLeavesTheProgramGuardAlone)
{
    // Restoring does not disarm the guard, so a new instance's first program change is still
    // ignored after a restore.
    restore (blob ("<OK><PARAM id=\"Rec Level\" value=\"0.25\"/></OK>"));
    processor->setCurrentProgram (2);
    EXPECT_FLOAT_EQ (raw ("Rec Level"), 0.25f) << "the first program change of a new instance is skipped";
    EXPECT_EQ (processor->getCurrentProgram(), 0);
}

// An LV2 host hears of a value only from the plug-in: after preparation and after a restored state
// the processor tells it every value, as it stands. Other formats read the values themselves.
TEST_F (StateTest, LV2HostsAreToldEveryValueAfterPreparationAndRestore)
{
    struct Heard : juce::AudioProcessorListener
    {
        std::map<int, float> values;
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override { values[index] = value; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    };

    processor->getParameters()[1]->setValueNotifyingHost (0.8f);
    const auto saved = save();

    // setTypeOfNextNewPlugin tags the next constructed instance with a wrapper type. It is reset
    // to Undefined straight after so that later instances are not tagged.
    for (const auto type : { juce::AudioProcessor::wrapperType_LV2, juce::AudioProcessor::wrapperType_VST3 })
    {
        // The wrappers name the format of the instance they are about to create.
        juce::AudioProcessor::setTypeOfNextNewPlugin (type);
        CalvoraProcessor hosted;
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        const bool told = type == juce::AudioProcessor::wrapperType_LV2;
        Heard heard;
        hosted.addListener (&heard);

        hosted.prepareToPlay (48000.0, 512);
        // On preparation the LV2 instance reports all ten parameters; the VST3 instance reports
        // none.
        EXPECT_EQ (heard.values.size(), told ? 10u : 0u);

        // The saved state moves parameter 1, Rec Level, from its default 0.5 to 0.8, so the VST3
        // instance hears just that one.
        heard.values.clear();
        hosted.setStateInformation (saved.getData(), (int) saved.getSize());
        EXPECT_EQ (heard.values.size(), told ? 10u : 1u); // otherwise only the value that changed
        for (auto* p : hosted.getParameters())
        {
            if (told)
            {
                EXPECT_FLOAT_EQ (heard.values[p->getParameterIndex()], p->getValue()) << p->getName (32);
            }
        }
        EXPECT_FLOAT_EQ (hosted.getParameters()[1]->getValue(), 0.8f);

        hosted.removeListener (&heard);
    }
}
} // namespace VNT::Testing
