/*
 * Runs ObzPackage::Normalise over a table of paths, expecting a tidied path with forward slashes,
 * or nullopt for a refusal.
 */
#include "tools/ObzPackage.h"

#include <gtest/gtest.h>

using namespace QEL;

TEST(ObzPackageTest, PathsThatLeaveThePackageAreRefused)
{
    struct Case
    {
        std::string path;
        std::optional<std::string> normal;
    };
    // The explicit length of 3 keeps the zero byte in the string. "boards/.." is refused too, as
    // it resolves to the package root and names no file.
    const Case cases[] = {
        {"boards/1.obf", "boards/1.obf"},       {"./boards//x/../1.obf", "boards/1.obf"},
        {"images\\a b.png", "images/a b.png"},  {"../1.obf", std::nullopt},
        {"boards/../../1.obf", std::nullopt},   {"/etc/passwd", std::nullopt},
        {"C:\\boards\\1.obf", std::nullopt},    {"boards/..", std::nullopt},
        {std::string("a\0b", 3), std::nullopt}, {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ObzPackage::Normalise(c.path), c.normal) << c.path;
}
