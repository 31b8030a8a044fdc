/*
 * Picks the row of prompt texts for a locale from a fixed table and puts values into the patterns
 * found there. The lookup compares lower-case language codes, and the first row answers for a
 * language without one, so the table must keep a usable fallback in front.
 */
#include "tools/ImportPrompts.h"

#include <array>
#include <cctype>

namespace QEL
{

namespace
{

// English first: it is the fallback.
const std::array<ImportPrompts::Texts, 7> Table{{
    {"en", "Let's talk about", "I want", "Here is {}", "Where is {}?", "{}: I want", "{}: find it"},
    {"es", "Hablemos de", "Quiero", "Aquí está {}", "¿Dónde está {}?", "{}: quiero", "{}: encuéntralo"},
    {"fr", "Parlons de", "Je veux", "Voici {}", "Où est {} ?", "{} : je veux", "{} : trouve-le"},
    {"de", "Lass uns reden über", "Ich möchte", "Hier ist {}", "Wo ist {}?", "{}: ich möchte",
     "{}: finde es"},
    {"hi", "चलो बात करते हैं", "मुझे चाहिए", "यह रहा {}", "{} कहाँ है?", "{}: मुझे चाहिए", "{}: ढूँढो"},
    {"ar", "لنتحدث عن", "أريد", "تفضل {}", "أين {}؟", "{}: أريد", "{}: ابحث عنه"},
    {"zh", "我们来聊聊", "我想要", "给你{}", "{}在哪里？", "{}：我想要", "{}：找一找"},
}};

} // namespace

const ImportPrompts::Texts& ImportPrompts::For(const std::string& locale)
{
    // Cuts at the first "-" or "_", or keeps the whole text when there is neither: "ES_mx" becomes
    // "es" and finds its row, "pt-BR" becomes "pt" and gets the fallback.
    std::string language = locale.substr(0, locale.find_first_of("-_"));
    for (char& c : language)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const Texts& texts : Table)
        if (texts.language == language)
            return texts;
    return Table[0];
}

std::string ImportPrompts::Fill(std::string_view pattern, std::string_view value)
{
    std::string text(pattern);
    // Just the first "{}" is replaced, so a "{}" inside `value` stays as it is. A pattern without
    // one comes back unchanged.
    if (size_t at = text.find("{}"); at != std::string::npos)
        text.replace(at, 2, value);
    return text;
}

} // namespace QEL
