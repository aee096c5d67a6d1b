/*
 * Checks isWellFormedUtf8 against a table of byte sequences, each run as its own named case. The
 * cases cover well-formed text of every sequence length, then lone, cut, overlong, surrogate and
 * out-of-range sequences. A last test shows that the size argument, not the end of the string,
 * bounds the check.
 */
#include "processor/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace VNT::Testing
{
namespace
{
    // One row of the table: name becomes the case's label in the test report, and wellFormed is
    // the answer expected for bytes.
    struct Utf8Case
    {
        const char* name;
        // Held as std::string so a row can carry a zero byte inside its length.
        std::string bytes;
        bool wellFormed;
    };

    class Utf8 : public ::testing::TestWithParam<Utf8Case>
    {
    };

    // Lets gtest name each instance after its row, for example
    // Sequences/Utf8.AcceptsWellFormedTextOnly/Surrogate, so every name here must be unique and
    // made of letters and digits only.
    std::string caseName (const ::testing::TestParamInfo<Utf8Case>& info) { return info.param.name; }
} // namespace

TEST_P (Utf8, AcceptsWellFormedTextOnly)
{
    const auto& bytes = GetParam().bytes;
    // Passes the string's full size, so any byte after an embedded zero is still inside the range
    // handed over.
    EXPECT_EQ (isWellFormedUtf8 (bytes.data(), bytes.size()), GetParam().wellFormed);
}

// EndsAtZeroByte passes four bytes whose last one is an invalid lead, yet expects true, so the
// check must stop at the zero byte rather than at the size.
INSTANTIATE_TEST_SUITE_P (Sequences,
                          Utf8,
                          ::testing::Values (Utf8Case{ "Empty", "", true },
                                             Utf8Case{ "Ascii", "<OK a=\"1\"/>", true },
                                             Utf8Case{ "TwoBytes", "Caf\xc3\xa9", true },
                                             Utf8Case{ "ThreeBytes", "\xe2\x82\xac", true },
                                             Utf8Case{ "FourBytes", "\xf0\x9f\x8e\xb5", true },
                                             Utf8Case{ "LastCodePoint", "\xf4\x8f\xbf\xbf", true },
                                             Utf8Case{ "EndsAtZeroByte", std::string ("ok\0\xff", 4), true },
                                             Utf8Case{ "LeadThenAscii", "\xd3n", false }, // taken by JUCE's check
                                             Utf8Case{ "LeadThenLead", "\xd3\xd3", false },
                                             Utf8Case{ "LoneContinuation", "a\x80", false },
                                             Utf8Case{ "CutShort", "\xe2\x82", false },
                                             Utf8Case{ "OverlongTwo", "\xc0\xaf", false },
                                             Utf8Case{ "OverlongThree", "\xe0\x80\xaf", false },
                                             Utf8Case{ "OverlongFour", "\xf0\x80\x80\xaf", false },
                                             Utf8Case{ "Surrogate", "\xed\xa0\x80", false },
                                             Utf8Case{ "PastLastCodePoint", "\xf4\x90\x80\x80", false },
                                             Utf8Case{ "ThirdByteNotContinuation", "\xe2\x82\x41", false },
                                             Utf8Case{ "InvalidLead", "\xff", false }),
                          caseName);

TEST (Utf8Size, StopsAtTheSizeGiven)
{
    // The array holds five bytes, counting its terminator: two ASCII letters, then a two-byte
    // sequence.
    const char text[] = "ab\xc3\xa9";
    // A size of 2 covers only the letters; 3 ends after the lead byte; 4 takes in the whole pair.
    EXPECT_TRUE (isWellFormedUtf8 (text, 2));
    EXPECT_FALSE (isWellFormedUtf8 (text, 3)); // the sequence is cut by the size
    EXPECT_TRUE (isWellFormedUtf8 (text, 4));
}
} // namespace VNT::Testing
