/*
 * Checks how settings JSON becomes a PlaySettings value and how mistakes in it are reported. Text
 * reaches the parser directly through Parse, or from a settings.json in a directory through Read;
 * both add what they find wrong to a ContentError list the test passes in. The tests hold to one
 * rule: a bad value costs only itself, giving one problem and its default, while a file that can't
 * be read as an object gives one problem with an empty path. ToJson is tested as the inverse of
 * Parse.
 */
#include "model/PlaySettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace QEL;

// speakOnAttach appears twice, first false and then null; the expected false shows that a later
// null does not undo a value already taken.
TEST(PlaySettingsTest, GoodValuesAreTakenAndUnknownOrNullMembersLeaveTheDefaults)
{
    std::vector<ContentError> problems;
    // The text starts with a UTF-8 byte order mark, which must not count as a syntax error. It has
    // its own ordinary literal because escapes are not processed inside a raw string.
    const PlaySettings s = PlaySettings::Parse(
        "\xEF\xBB\xBF"
        R"({"tapToPlace":false,"tapToSend":false,"hintDelay":0,"holdTime":0.5,"ignoreRepeat":1,
            "largeTargets":true,"releaseActivates":true,"speakOnAttach":false,"voice":"de","rate":120,"pitch":70,
            "scan":true,"scanInterval":1.5,"unknown":1,"speakOnAttach":null,"logSessions":false,"anonymizeLogs":true,
            "speakSentTwice":false,"speakFocus":true,"exitHold":2,"backHold":1.5,"buttonScale":1.5,"undo":true})",
        &problems);
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(problems.empty()) << problems.front().what();
    EXPECT_FALSE(s.tapToPlace);
    EXPECT_FALSE(s.tapToSend);
    EXPECT_EQ(s.hintDelay, 0.0f);
    EXPECT_EQ(s.holdTime, 0.5f);
    EXPECT_EQ(s.ignoreRepeat, 1.0f);
    EXPECT_TRUE(s.largeTargets);
    EXPECT_TRUE(s.releaseActivates);
    EXPECT_TRUE(s.scan);
    EXPECT_EQ(s.scanInterval, 1.5f);
    EXPECT_FALSE(s.speakOnAttach);
    EXPECT_EQ(s.voice, "de");
    EXPECT_EQ(s.rate, 120);
    EXPECT_EQ(s.pitch, 70);
    EXPECT_FALSE(s.logSessions);
    EXPECT_TRUE(s.anonymizeLogs);
    EXPECT_FALSE(s.speakSentTwice);
    EXPECT_TRUE(s.speakFocus);
    EXPECT_EQ(s.exitHold, 2.0f);
    EXPECT_EQ(s.backHold, 1.5f);
    EXPECT_EQ(s.buttonScale, 1.5f);
    EXPECT_TRUE(s.undo);
}

TEST(PlaySettingsTest, TheJsonOfSettingsReadsBackAsTheSameSettings)
{
    PlaySettings s;
    s.tapToPlace = false;
    s.hintDelay = 2.5f;
    // The quote inside the name must be escaped by ToJson, or the JSON string would end after de.
    s.voice = "de\"x";
    s.rate = 120;
    // 1.3 has no exact binary form, so the written digits must be enough to give the identical
    // float back.
    s.cardScale = 1.3f;
    s.highContrast = true;
    std::vector<ContentError> problems;
    const PlaySettings back = PlaySettings::Parse(s.ToJson(), &problems);
    EXPECT_TRUE(problems.empty()) << s.ToJson();
    EXPECT_EQ(back.ToJson(), s.ToJson());
    EXPECT_FALSE(back.tapToPlace);
    EXPECT_EQ(back.hintDelay, 2.5f);
    EXPECT_EQ(back.voice, "de\"x");
    EXPECT_EQ(back.rate, 120);
    EXPECT_EQ(back.cardScale, 1.3f);
    EXPECT_TRUE(back.highContrast);
}

TEST(PlaySettingsTest, EachBadValueIsReportedWithItsPathAndTheDefaultIsUsed)
{
    struct Case
    {
        const char* json;
        const char* path;
        const char* message;
    };
    const Case cases[] = {
        {R"({"tapToPlace":"yes"})", "tapToPlace",
         "settings.json: tapToPlace: expected true or false, got a string; the default true is used"},
        {R"({"holdTime":-1})", "holdTime",
         "settings.json: holdTime: expected seconds from 0 to 10, got -1; the default 0 is used"},
        {R"({"hintDelay":[5]})", "hintDelay",
         "settings.json: hintDelay: expected a number of seconds, got a list; the default 5 is used"},
        {R"({"scanInterval":0.1})", "scanInterval",
         "settings.json: scanInterval: expected seconds from 0.5 to 30, got 0.1; the default 2 is used"},
        {R"({"exitHold":11})", "exitHold",
         "settings.json: exitHold: expected seconds from 0 to 10, got 11; the default 0 is used"},
        {R"({"buttonScale":3})", "buttonScale",
         "settings.json: buttonScale: expected a number from 1 to 2, got 3; the default 1 is used"},
        {R"({"rate":1.5})", "rate",
         "settings.json: rate: expected an integer, got a number; the default 175 is used"},
        {R"({"pitch":100})", "pitch",
         "settings.json: pitch: expected an integer from 0 to 99, got 100; the default 50 is used"},
        {R"({"voice":"-w/tmp/x"})", "voice",
         "settings.json: voice: expected a voice name such as \"en\", got \"-w/tmp/x\"; the default \"en\" "
         "is used"},
    };
    const PlaySettings defaults;
    for (const Case& c : cases)
    {
        std::vector<ContentError> problems;
        const PlaySettings s = PlaySettings::Parse(c.json, &problems);
        // Stops the test here if no problem was reported, since the next lines index problems[0].
        ASSERT_EQ(problems.size(), 1u) << c.json;
        EXPECT_EQ(problems[0].Path(), c.path);
        // what() gives a C string, so the text is compared, not the pointer.
        EXPECT_STREQ(problems[0].what(), c.message);
        EXPECT_EQ(s.tapToPlace, defaults.tapToPlace);
        EXPECT_EQ(s.holdTime, defaults.holdTime);
        EXPECT_EQ(s.hintDelay, defaults.hintDelay);
        EXPECT_EQ(s.scanInterval, defaults.scanInterval);
        EXPECT_EQ(s.rate, defaults.rate);
        EXPECT_EQ(s.pitch, defaults.pitch);
        EXPECT_EQ(s.voice, defaults.voice);
    }
}

TEST(PlaySettingsTest, AMissingFileIsTheDefaultsAndABrokenOneIsOneProblemWithoutAPath)
{
    // The process id keeps test processes running at the same time out of each other's directory.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("qel-play-settings-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::vector<ContentError> problems;
    EXPECT_TRUE(PlaySettings::Read(dir.string(), &problems).tapToPlace);
    EXPECT_TRUE(problems.empty());

    // The first text is an object that is never closed, the second is valid JSON but a list.
    for (const char* text : {R"({"holdTime": 1)", "[1, 2]"})
    {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // Read opens the file; opening it again truncates the previous text.
        std::ofstream(dir / "settings.json") << text;
        problems.clear();
        // The unclosed text does contain holdTime 1, yet 0 is expected: nothing is kept from a
        // file that fails to parse.
        EXPECT_EQ(PlaySettings::Read(dir.string(), &problems).holdTime, 0.0f) << text;
        ASSERT_EQ(problems.size(), 1u) << text;
        EXPECT_EQ(problems[0].File(), "settings.json");
        EXPECT_EQ(problems[0].Path(), "");
    }
    std::filesystem::remove_all(dir);
}
