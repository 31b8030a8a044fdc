/*
 * Checks that symbol ids are compared as Unicode text and not byte by byte, yet with case kept,
 * and that an absent id equals only another absent one.
 */
#include "model/SymbolIdComparer.h"

#include <gtest/gtest.h>

using QEL::SymbolIdComparer;

TEST(SymbolIdComparerTest, ComparesLikeTextSorting)
{
    struct Case
    {
        std::optional<std::string> a, b;
        bool equal;
    };
    // U+00E9 and "e" with U+0301 differ in bytes but are canonically equivalent.
    const Case cases[] = {
        {"cat", "cat", true},
        {"cat", "dog", false},
        {"cat", "Cat", false},                 // case is a difference
        {"cat", "cat\xC2\xAD", true},          // a soft hyphen is ignorable
        {"caf\xC3\xA9", "cafe\xCC\x81", true}, // precomposed and combining accent
        {std::nullopt, std::nullopt, true},
        {std::nullopt, "", false},
        {"", "", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SymbolIdComparer::Equal(c.a, c.b), c.equal)
            << c.a.value_or("<absent>") << " vs " << c.b.value_or("<absent>");
}
