/*
 * Checks hasInstructionInsideElement against short documents: a processing instruction counts only
 * once the first element has opened, so ones in the prolog or inside comments do not.
 */
#include "processor/XmlText.h"

#include <gtest/gtest.h>

#include <string>

namespace VNT::Testing
{
TEST (XmlText, FindsInstructionsOnceTheFirstElementHasBegun)
{
    // Text after an embedded zero is ignored, and an escaped '<' followed by '?' in element text
    // is not an instruction.
    const struct
    {
        std::string text;
        bool inside;
    } cases[] = {
        { "", false },
        { "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <OK a=\"1\"><PARAM/></OK>", false },
        { "<?xml version=\"1.0\"?><?style x?><!-- <?not-yet?> --><OK/>", false },
        { "<?xml version=\"1.0\"?><OK><?x?> text</OK>", true },
        { "<OK><PARAM/><?x?></OK>", true },
        { "<OK/><?after?>", true },
        { std::string ("<OK/>") + '\0' + "<?after the zero?>", false },
        { "<OK>a &lt;? b</OK>", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (hasInstructionInsideElement (c.text.data(), c.text.size()), c.inside) << c.text;
}
} // namespace VNT::Testing
