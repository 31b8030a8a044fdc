/*
 * Checks two limits at their edges: caption length, counted in characters and not bytes, and the
 * number of slots in a sentence. The second is tested through a whole conversation, parsed and
 * then built.
 */
#include "model/ContentLimits.h"

#include "ModelFixtures.h"

#include "model/ContentError.h"
#include "model/QELConversation.h"

#include <gtest/gtest.h>

#include <string>

using namespace QEL;

TEST(ContentLimitsTest, ACaptionLongerThanACardShowsIsCutWithAnEllipsis)
{
    const std::string ellipsis = "\xE2\x80\xA6";
    const std::string eighty(80, 'a');
    const std::string arabic = "\xD8\xAA"; // one character of two bytes
    std::string arabicEighty;
    // Makes 81 characters, 162 bytes, so one more than fits. The cut keeps 79 of them, 158 bytes,
    // and the ellipsis is the 80th; a cut counted in bytes could split a character.
    for (int i = 0; i < 81; ++i)
        arabicEighty += arabic;
    struct Case
    {
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"", ""},
        {"apples", "apples"},
        {eighty, eighty},
        {eighty + "b", std::string(79, 'a') + ellipsis},
        {std::string(100000, 'w'), std::string(79, 'w') + ellipsis},
        {arabicEighty, arabicEighty.substr(0, 79 * 2) + ellipsis},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ContentLimits::Caption(c.text), c.shown) << c.text.size();
        EXPECT_LE(ContentLimits::CharacterCount(ContentLimits::Caption(c.text)),
                  ContentLimits::MaxCaptionCharacters);
    }
}

TEST(ContentLimitsTest, ASentenceOfMoreSlotsThanAScreenShowsIsAContentError)
{
    std::string twelve;
    for (int i = 0; i < 12; ++i)
        twelve += std::string(i ? "," : "") + R"({"text":"w"})";
    EXPECT_NO_THROW(QELConversation(Fixtures::OneConversation(
        R"({"name":"c","vocabulary":{},"dialogue":[{"sentence":[)" + twelve + "]}]}")));
    // Caught by hand because the wording is checked too. FAIL returns from the test, so the
    // handler never sees it.
    try
    {
        QELConversation conv(
            Fixtures::OneConversation(R"({"name":"c","vocabulary":{},"dialogue":[{"sentence":[)" + twelve +
                                      R"(,{"text":"one more"}]}]})"));
        FAIL() << "13 slots were accepted";
    }
    catch (const ContentError& e)
    {
        EXPECT_EQ(std::string(e.what()), "convs.json: [0].dialogue[0].sentence: the sentence needs 13 slots, "
                                         "more than the 12 a screen shows");
    }
}
