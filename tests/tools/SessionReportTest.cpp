#include "tools/SessionReport.h"

#include "tools/DataFolder.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace QEL;

namespace
{

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The fixture's logs (tests/tools/fixtures/logs/logs/): "Pets 2" on a Friday in November, its end
// line torn; "Fruit 1" twice in the week of 30 November and once, by a +01:00 clock, in the next.
TEST(SessionReportTest, TheFiguresOfEachConversationAndWeekAreThoseCountedByHand)
{
    ToolFixtures::DataFolder data("logs");
    std::vector<std::string> warnings;
    const std::vector<LogSession> sessions = SessionLog::Read(data.Path(), &warnings);
    ASSERT_EQ(sessions.size(), 4u);
    ASSERT_EQ(warnings.size(), 1u); // the torn line
    EXPECT_NE(warnings[0].find("2026-11.jsonl:5: not a whole JSON object"), std::string::npos) << warnings[0];

    const SessionReport r = SessionReport::Build(sessions);
    EXPECT_EQ(r.sessionCount, 4);
    struct Row
    {
        const char* board;
        const char* week;
        int sessions, questions, firstTry, cards, hints;
        double median;
        std::map<std::string, int> inputs;
    };
    const Row expected[] = {
        // seconds 2, 4, 10, 3, 5: the median is 4; first tries 1 of 2, then 2 of 2
        {"Fruit 1", "2026-11-30", 2, 4, 3, 5, 1, 4.0, {{"drag", 2}, {"tap", 1}, {"keys", 2}}},
        // seconds 6 and 8: the median of an even count is the mean of the middle two
        {"Fruit 1", "2026-12-07", 1, 1, 0, 2, 0, 7.0, {{"scan", 2}}},
        {"Pets 2", "2026-11-16", 1, 2, 1, 1, 0, 1.0, {{"drag", 1}}},
    };
    ASSERT_EQ(r.weeks.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        const Row& x = expected[i];
        const SessionReport::Week& w = r.weeks[i];
        SCOPED_TRACE(std::string(x.board) + " " + x.week);
        EXPECT_EQ(w.board, x.board);
        EXPECT_EQ(w.week, x.week);
        EXPECT_EQ(w.sessions, x.sessions);
        EXPECT_EQ(w.questions, x.questions);
        EXPECT_EQ(w.firstTry, x.firstTry);
        EXPECT_EQ(w.cards, x.cards);
        EXPECT_EQ(w.hints, x.hints);
        EXPECT_DOUBLE_EQ(w.median, x.median);
        EXPECT_EQ(w.inputs, x.inputs);
    }

    // "red" was asked three times and right at the first try once; ties keep the most asked first.
    ASSERT_EQ(r.questions.size(), 4u);
    EXPECT_EQ(r.questions[0].text, "red");
    EXPECT_EQ(r.questions[0].asked, 3);
    EXPECT_EQ(r.questions[0].wrong, 2);
    EXPECT_EQ(r.questions[1].text, "cat");
    EXPECT_EQ(r.questions[1].wrong, 1);

    ASSERT_EQ(r.trend.at("Fruit 1").size(), 3u);
    EXPECT_DOUBLE_EQ(r.trend.at("Fruit 1")[0].rate, 0.5);
    EXPECT_DOUBLE_EQ(r.trend.at("Fruit 1")[1].rate, 1.0);
    EXPECT_DOUBLE_EQ(r.trend.at("Fruit 1")[2].rate, 0.0);

    const SessionReport since = SessionReport::Build(sessions, SessionLog::ParseTime("2026-12-02"));
    EXPECT_EQ(since.sessionCount, 2);
    EXPECT_EQ(since.weeks.size(), 2u);
}

TEST(SessionReportTest, TheCommandWritesThePageAndBothExportsAndRefusesABadDate)
{
    ToolFixtures::DataFolder data("logs");
    const std::string html = data.Path() + "/page.html";
    const std::string obl = data.Path() + "/all.obl";
    const std::string lam = data.Path() + "/all.lam";
    std::ostringstream out, err;
    ASSERT_EQ(SessionReport::Run(data.Path(), "", html, obl, lam, out, err), 0) << err.str();
    EXPECT_NE(err.str().find("warning: "), std::string::npos); // the torn line, named
    EXPECT_EQ(out.str(), "report: 4 sessions -> " + html + "\n");

    const std::string page = ReadFile(html);
    EXPECT_NE(page.find("<svg"), std::string::npos);
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_NE(page.find("<td>Fruit 1</td><td>2026-11-30</td>"), std::string::npos);
    EXPECT_NE(page.find("75 %"), std::string::npos);
    EXPECT_NE(page.find("4.0 s"), std::string::npos);

    EXPECT_NE(ReadFile(obl).find("\"format\":\"open-board-log-0.1\""), std::string::npos);
    const std::string lines = ReadFile(lam);
    EXPECT_NE(lines.find("12:00:01 CTL *[YY-MM-DD=26-11-20]*\n12:00:01 SME \"cat\"\n"), std::string::npos)
        << lines;
    // The +01:00 session is written in UTC.
    EXPECT_NE(lines.find("08:00:06 CTL *[YY-MM-DD=26-12-08]*\n08:00:06 SME \"blue\"\n"), std::string::npos)
        << lines;

    std::ostringstream out2, err2;
    EXPECT_EQ(SessionReport::Run(data.Path(), "last week", html, "", "", out2, err2), 2);
    EXPECT_NE(err2.str().find("--since"), std::string::npos);
    EXPECT_EQ(SessionReport::Run(data.Path() + "/missing", "", "", "", "", out2, err2), 2);
}

// The page in a real browser: Debian's chromium draws its chart, each conversation's line in its colour.
TEST(SessionReportTest, ABrowserDrawsTheChart)
{
    ToolFixtures::DataFolder data("logs");
    const std::string html = data.Path() + "/page.html";
    const std::string png = data.Path() + "/page.png";
    std::ostringstream out, err;
    ASSERT_EQ(SessionReport::Run(data.Path(), "", html, "", "", out, err), 0);
    const std::string command = "timeout 90 chromium --headless --no-sandbox --disable-gpu --hide-scrollbars "
                                "--user-data-dir=" +
                                data.Path() + "/profile --window-size=1100,900 --screenshot=" + png +
                                " file://" + html + " >" + data.Path() + "/chromium.log 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadFile(data.Path() + "/chromium.log");
    SDL_Surface* loaded = IMG_Load(png.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(shot, nullptr);
    // The first two series' colours, #1f77b4 and #d62728 (anti-aliasing aside).
    int blue = 0, red = 0;
    const auto* pixels = static_cast<const unsigned char*>(shot->pixels);
    for (int y = 0; y < shot->h; ++y)
        for (int x = 0; x < shot->w; ++x)
        {
            const unsigned char* p = pixels + y * shot->pitch + x * 4;
            auto near = [&](int r, int g, int b) {
                return std::abs(p[0] - r) < 12 && std::abs(p[1] - g) < 12 && std::abs(p[2] - b) < 12;
            };
            blue += near(0x1f, 0x77, 0xb4) ? 1 : 0;
            red += near(0xd6, 0x27, 0x28) ? 1 : 0;
        }
    SDL_FreeSurface(shot);
    // A line across the chart and its points are hundreds of pixels; a legend square alone is 144.
    EXPECT_GT(blue, 400);
    EXPECT_GT(red, 150);
}

} // namespace
