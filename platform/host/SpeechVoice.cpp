/*
 * Picks a voice name from the scripts of a text's characters. The text becomes UTF-16 and is read
 * code point by code point until one has a script that settles the choice, which is then looked up
 * in the table. Han alone settles nothing, so it is only remembered while the scan goes on.
 */
#include "platform/host/SpeechVoice.h"

#include "platform/base/Unicode.h"

#include <unicode/uscript.h>
#include <unicode/utf16.h>

#include <array>
#include <utility>

namespace Platform
{

namespace
{

// The one table of voices by script; every voice named here ships with Debian's espeak-ng-data.
constexpr std::array<std::pair<UScriptCode, const char*>, 24> kVoices{{
    {USCRIPT_ARABIC, "ar"},     {USCRIPT_ARMENIAN, "hy"}, {USCRIPT_BENGALI, "bn"},  {USCRIPT_CYRILLIC, "ru"},
    {USCRIPT_DEVANAGARI, "hi"}, {USCRIPT_ETHIOPIC, "am"}, {USCRIPT_GEORGIAN, "ka"}, {USCRIPT_GREEK, "el"},
    {USCRIPT_GUJARATI, "gu"},   {USCRIPT_GURMUKHI, "pa"}, {USCRIPT_HAN, "cmn"},     {USCRIPT_HANGUL, "ko"},
    {USCRIPT_HEBREW, "he"},     {USCRIPT_HIRAGANA, "ja"}, {USCRIPT_KATAKANA, "ja"}, {USCRIPT_KANNADA, "kn"},
    {USCRIPT_MALAYALAM, "ml"},  {USCRIPT_MYANMAR, "my"},  {USCRIPT_ORIYA, "or"},    {USCRIPT_SINHALA, "si"},
    {USCRIPT_TAMIL, "ta"},      {USCRIPT_TELUGU, "te"},   {USCRIPT_THAI, "th"},     {USCRIPT_LATIN, "en"},
}};

} // namespace

std::string SpeechVoice::For(std::string_view utf8)
{
    std::u16string text = Unicode::ToUtf16(utf8);
    auto length = static_cast<int32_t>(text.size());
    bool han = false;
    for (int32_t i = 0; i < length;)
    {
        UChar32 c;
        U16_NEXT(text.data(), i, length, c);
        UErrorCode status = U_ZERO_ERROR;
        UScriptCode script = uscript_getScript(c, &status);
        // Digits, spaces and punctuation belong to no single script, so "12. abc" is decided by
        // the a.
        if (U_FAILURE(status) || script == USCRIPT_COMMON || script == USCRIPT_INHERITED)
            continue;
        // Han characters are Chinese unless kana later in the text say Japanese.
        if (script == USCRIPT_HAN)
        {
            han = true;
            continue;
        }
        // Kana goes on to the table and gives "ja" even after Han; another script after Han, such
        // as Latin, ends the scan with Chinese.
        if (han && script != USCRIPT_HIRAGANA && script != USCRIPT_KATAKANA)
            return "cmn";
        for (const auto& [code, voice] : kVoices)
            if (code == script)
                return voice;
        return han ? "cmn" : "en";
    }
    // Reached when the text held only Han and skipped characters, or was empty, which gives "en".
    return han ? "cmn" : "en";
}

} // namespace Platform
