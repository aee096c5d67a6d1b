#include "CalvoraProcessor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

// Inputs the fuzz targets found, kept as tests of the behaviour they broke.

namespace VNT::Testing
{
namespace
{
    juce::MemoryBlock blobWith (const std::string& xml)
    {
        juce::MemoryBlock blob;
        const std::uint32_t magic = juce::ByteOrder::swapIfBigEndian (0x21324356u);
        const std::uint32_t length = juce::ByteOrder::swapIfBigEndian ((std::uint32_t) xml.size());
        blob.append (&magic, 4);
        blob.append (&length, 4);
        blob.append (xml.data(), xml.size());
        blob.append ("", 1);
        return blob;
    }

    juce::MemoryBlock stateOf (juce::AudioProcessor& processor)
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }

    const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";

    // Restoring the blob into a processor whose parameters are all away from their defaults
    // changes nothing it would save.
    void expectIgnored (const juce::MemoryBlock& blob)
    {
        CalvoraProcessor processor;
        for (auto* parameter : processor.getParameters())
            parameter->setValueNotifyingHost (parameter->getDefaultValue() > 0.5f ? 0.2f : 0.8f);
        const auto before = stateOf (processor);

        processor.setStateInformation (blob.getData(), (int) blob.getSize());
        EXPECT_EQ (stateOf (processor), before) << blob.toBase64Encoding();
    }
} // namespace

// An element that names an attribute twice is not XML: the blob is ignored like any other
// unparsable one. Read as it was, the parameter the first "id" named was saved under the second,
// and the saved state no longer restored the values the processor had.
TEST (StateRegressionTest, ABlobWhoseElementRepeatsAnAttributeChangesNothing)
{
    const auto found = juce::File (CALVORA_FUZZ_CORPUS).getChildFile ("state/repeated-attribute.bin");
    juce::MemoryBlock foundBlob;
    ASSERT_TRUE (found.loadFileAsData (foundBlob));

    const juce::MemoryBlock blobs[] = {
        foundBlob,
        blobWith (declaration + "<OK><PARAM id=\"Tape Spd\" value=\"0.0\" id=\"Tape Type\"/></OK>"),
        blobWith (declaration + "<OK><PARAM id=\"Rec Level\" value=\"0.9\" value=\"0.1\"/></OK>"),
        blobWith (declaration + "<OK a=\"1\" a=\"2\"><PARAM id=\"Rec Level\" value=\"0.9\"/></OK>"),
    };

    for (const auto& blob : blobs)
        expectIgnored (blob);
}

// Text that is not UTF-8 does not decode: the blob is ignored. Read as it was, a value with a
// stray byte set the parameter from the digits before it and was saved without the byte, so the
// saved state restored another value. A lead byte followed by a plain character passed JUCE's
// own check, and its XML reader then read past the end of the text (AddressSanitizer).
TEST (StateRegressionTest, ABlobWhoseTextIsNotUtf8ChangesNothing)
{
    const auto corpus = juce::File (CALVORA_FUZZ_CORPUS);
    juce::MemoryBlock foundBlob, overrunBlob;
    ASSERT_TRUE (corpus.getChildFile ("state/invalid-utf8.bin").loadFileAsData (foundBlob));
    ASSERT_TRUE (corpus.getChildFile ("state/lead-byte-then-ascii.bin").loadFileAsData (overrunBlob));

    const juce::MemoryBlock blobs[] = {
        foundBlob,
        overrunBlob,
        blobWith (declaration + "<OK><PARAM id=\"Rec Level\" value=\"0.75\"/>\xd3</OK>"),
        blobWith (declaration + "<OK><PARAM id=\"Rec Level\" value=\"0.\xb7"
                                "75\"/></OK>"),
        blobWith (declaration + "<OK><PARAM id=\"Rec\xff Level\" value=\"0.75\"/></OK>"),
        blobWith (declaration + "<OK><PARAM id=\"Wow Flutter\" value=\"0.5\"/>\xc3</OK>"),
    };

    for (const auto& blob : blobs)
        expectIgnored (blob);
}

// An instruction ("<?...?>") inside an element, followed by text: JUCE's XML reader never returned
// (the state fuzzer's first time-out). The blob is ignored, and returns at once.
TEST (StateRegressionTest, ABlobWithAnInstructionInsideAnElementChangesNothing)
{
    juce::MemoryBlock foundBlob;
    ASSERT_TRUE (juce::File (CALVORA_FUZZ_CORPUS).getChildFile ("state/instruction-inside-element.bin").loadFileAsData (foundBlob));

    const juce::MemoryBlock blobs[] = {
        foundBlob,
        blobWith (declaration + "<OK><?x?> text</OK>"),
        blobWith (declaration + "<OK><PARAM id=\"Rec Level\" value=\"0.75\"/><?x?>/></OK>"),
    };

    for (const auto& blob : blobs)
        expectIgnored (blob);
}

// The same elements without the repeated attribute or the stray bytes restore as usual, text
// beyond ASCII included.
TEST (StateRegressionTest, TheSameElementsWithoutTheRepetitionRestore)
{
    CalvoraProcessor processor;
    const auto blob = blobWith (declaration + "<OK a=\"1\"><PARAM id=\"Rec Level\" value=\"0.75\"/><PARAM id=\"Tape Type\" value=\"0.0\"/><PARAM id=\"Caf\xc3\xa9\" value=\"1\"/></OK>");
    processor.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_FLOAT_EQ (processor.parameterState.getRawParameterValue ("Rec Level")->load(), 0.75f);
    EXPECT_FLOAT_EQ (processor.parameterState.getRawParameterValue ("Tape Type")->load(), 0.0f);
    EXPECT_TRUE (processor.parameterState.state.getChildWithProperty ("id", juce::String::fromUTF8 ("Caf\xc3\xa9")).isValid());
}
} // namespace VNT::Testing
