#include "check/SessionReport.h"

#include "tools/DataFolder.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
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
    // A line across the chart and its points are hundreds of pixels; a legend swatch alone is 88, and
    // the one session of "Pets 2" a point of 40 beside it.
    EXPECT_GT(blue, 400);
    EXPECT_GT(red, 110);
}

// Sessions of one sitting, as a session of a few minutes or a day's play gives them: the chart's axis
// is their span, so that their points spread across it (they had crowded at its left edge in an axis
// of an hour at least), one session alone stands in its middle, and the legend below names every
// conversation drawn, each in a look of its own, however many there are.
TEST(SessionReportTest, TheChartSpreadsOneSittingAcrossItsAxisAndItsLegendNamesEveryConversation)
{
    const double start = 1'796'000'000; // 2026-11-30, 05:33 UTC
    auto session = [](const std::string& board, double at, bool right) {
        LogSession s;
        s.id = board + std::to_string(at);
        s.board = board;
        s.started = at;
        LogEvent tally;
        tally.time = at + 2;
        tally.text = "yes";
        tally.correct = right;
        s.events.push_back(tally);
        return s;
    };
    // The x of each point drawn, in the order written.
    auto pointsX = [](std::string page) {
        page = page.substr(0, page.find("</svg>")); // the chart's, not the legend's
        std::vector<double> xs;
        for (size_t at = page.find("class=\"point\""); at != std::string::npos;
             at = page.find("class=\"point\"", at + 1))
        {
            const size_t end = page.find("/>", at);
            const std::string element = page.substr(at, end - at);
            const size_t cx = element.find(" cx=\"");
            const size_t x = element.find(" x=\"");
            const size_t points = element.find(" points=\"");
            if (cx != std::string::npos)
                xs.push_back(std::stod(element.substr(cx + 5)));
            else if (x != std::string::npos)
                xs.push_back(std::stod(element.substr(x + 4)) + 4);
            else
                xs.push_back(std::stod(element.substr(points + 9)));
        }
        return xs;
    };
    // The plot runs from x 62 to 930 (the axis' margins inside 48 .. 944).
    struct Sitting
    {
        const char* what;
        std::vector<double> offsets; // seconds after `start`
    };
    for (const Sitting& c : std::vector<Sitting>{{"five minutes", {0, 60, 120, 300}},
                                                 {"ten seconds on the simulated clock", {0, 4, 10}},
                                                 {"a day", {0, 3600, 8 * 3600, 20 * 3600}}})
    {
        std::vector<LogSession> sessions;
        for (double t : c.offsets)
            sessions.push_back(session("Fruit 1", start + t, t > 50));
        const std::string page = SessionReport::Build(sessions).Html();
        const std::vector<double> xs = pointsX(page);
        ASSERT_EQ(xs.size(), c.offsets.size()) << c.what;
        EXPECT_NEAR(xs.front(), 62, 1) << c.what;
        EXPECT_NEAR(xs.back(), 930, 1) << c.what;
        for (size_t i = 1; i < xs.size(); ++i)
            EXPECT_NEAR(xs[i] - xs[0], (930 - 62) * c.offsets[i] / c.offsets.back(), 1) << c.what;
        // Ticks at round times name the span's hours and minutes, with its day.
        EXPECT_NE(page.find("2026-11-30</text>"), std::string::npos) << c.what;
        EXPECT_NE(page.find("class=\"tick\""), std::string::npos) << c.what;
    }
    const std::vector<double> alone = pointsX(SessionReport::Build({session("Fruit 1", start, true)}).Html());
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_NEAR(alone[0], (62 + 930) / 2.0, 1);

    // Twelve conversations, one of them with a long name: each is in the legend, by its name, and no
    // two lines share their colour and dash.
    std::vector<LogSession> many;
    for (int i = 0; i < 12; ++i)
        many.push_back(session("Conversation number " + std::to_string(i) +
                                   (i == 11 ? " about the animals at the farm and their young 3" : " 1"),
                               start + 30 * i, i % 2 == 0));
    const std::string page = SessionReport::Build(many).Html();
    const size_t legend = page.find("<ul class=\"legend\">");
    ASSERT_NE(legend, std::string::npos);
    const std::string items = page.substr(legend, page.find("</ul>", legend) - legend);
    std::set<std::string> looks;
    for (const LogSession& s : many)
    {
        const size_t item = items.find("</svg>" + s.board + "</li>");
        ASSERT_NE(item, std::string::npos) << s.board;
        const size_t li = items.rfind("<li>", item);
        const std::string swatch = items.substr(li, item - li);
        looks.insert(swatch.substr(swatch.find("stroke=\""), swatch.find("/>") - swatch.find("stroke=\"")));
    }
    EXPECT_EQ(looks.size(), many.size());
}

} // namespace
