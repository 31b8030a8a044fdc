/*
 * Checks the session log in three steps: turning times to text and back, writing a session as JSON
 * lines and parsing them, and exporting sessions as one document. Sample builds the session that
 * the later tests share and Lines turns it into log text: a start line, a line for each event and
 * an end line. That text goes through Parse, or through a file and Read, and the result is
 * compared field by field or by its export. The tests share no state, so they can run in any
 * order.
 */
#include "model/SessionLog.h"

#include <gtest/gtest.h>
#include <simdjson.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

using namespace QEL;

namespace
{

TEST(SessionLogTest, TimesAreWrittenInUtcWithTheirOffsetAndReadWithAnyOffset)
{
    const double t = 1798252523.12; // 2026-12-26T02:35:23.120Z
    EXPECT_EQ(SessionLog::FormatTime(t), "2026-12-26T02:35:23.120+00:00");
    EXPECT_EQ(SessionLog::FileNameFor(t), "2026-12.jsonl");
    // Zero is formatted as an ordinary time, the epoch itself, and not treated as unset.
    EXPECT_EQ(SessionLog::FormatTime(0), "1970-01-01T00:00:00.000+00:00");

    struct Case
    {
        const char* text;
        std::optional<double> seconds;
    };
    // The first three texts name the same instant: 21:05:23 at -05:30 is 02:35:23 UTC on the next
    // day. A date alone means midnight UTC, 9323 s before 02:35:23. An impossible month, missing
    // seconds, an offset without its colon and trailing characters must each give no value.
    const Case cases[] = {
        {"2026-12-26T02:35:23.120+00:00", t},
        {"2026-12-26T03:35:23.12+01:00", t},
        {"2026-12-25T21:05:23.120-05:30", t},
        {"2026-12-26T02:35:23Z", 1798252523.0},
        {"2026-12-26", 1798243200.0},
        {"2000-01-01T00:00:00Z", 946684800.0},
        {"2026-13-01", std::nullopt},
        {"2026-12-26T02:35", std::nullopt},
        {"2026-12-26T02:35:23+0100", std::nullopt},
        {"2026-12-26T02:35:23Zjunk", std::nullopt},
        {"yesterday", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const std::optional<double> got = SessionLog::ParseTime(c.text);
        // Comparing presence first makes the dereference of c.seconds below valid, since both then
        // hold a value or neither does.
        ASSERT_EQ(got.has_value(), c.seconds.has_value());
        if (got)
        {
            EXPECT_NEAR(*got, *c.seconds, 1e-3);
        }
    }
}

// The times are fixed offsets from the start: the card and the tally at +2.5 s, the utterance at
// +3.5 s and the end at +7.5 s. The export test expects timestamps worked out from these, so
// changing one here changes them there.
LogSession Sample()
{
    LogSession s;
    s.id = "s1";
    s.board = "Fruit \"1\"";
    s.started = 1798252523.0;
    LogEvent card;
    card.id = "s1:1";
    card.type = "button";
    card.time = s.started + 2.5;
    // A raw newline would split the record in two, so this label, like the quotes in the board's
    // name, shows that text is escaped.
    card.label = "red\napple";
    card.buttonId = "apple";
    card.boardId = s.board;
    card.side = "Right";
    card.input = "tap";
    card.seconds = 2.5;
    card.wrong = 2;
    card.hint = true;
    LogEvent tally;
    tally.id = "s1:2";
    tally.time = card.time;
    tally.text = "red apple";
    // An explicit false must stay distinct from an unset value, which the optional allows.
    tally.correct = false;
    LogEvent said;
    said.id = "s1:3";
    said.type = "utterance";
    said.time = card.time + 1;
    said.text = "I like red apples";
    s.events = {card, tally, said};
    s.ended = said.time + 4;
    s.reward = true;
    return s;
}

std::string Lines(const LogSession& s)
{
    std::string text = SessionLog::StartLine(s) + "\n";
    for (const LogEvent& e : s.events)
        text += SessionLog::EventLine(s.id, e) + "\n";
    return text + SessionLog::EndLine(s) + "\n";
}

TEST(SessionLogTest, LinesReadBackAsTheSessionTheyWereWrittenFrom)
{
    const LogSession s = Sample();
    std::vector<std::string> warnings;
    const std::vector<LogSession> read = SessionLog::Parse(Lines(s), "2026-12.jsonl", &warnings);
    EXPECT_TRUE(warnings.empty());
    ASSERT_EQ(read.size(), 1u);
    const LogSession& r = read[0];
    EXPECT_EQ(r.id, "s1");
    EXPECT_EQ(r.board, s.board);
    EXPECT_DOUBLE_EQ(r.started, s.started);
    ASSERT_TRUE(r.ended.has_value());
    EXPECT_NEAR(*r.ended, *s.ended, 1e-3);
    EXPECT_TRUE(r.reward);
    ASSERT_EQ(r.events.size(), 3u);
    const LogEvent& c = r.events[0];
    EXPECT_EQ(c.type, "button");
    EXPECT_EQ(c.label, "red\napple");
    EXPECT_EQ(c.buttonId, "apple");
    EXPECT_EQ(c.side, "Right");
    EXPECT_EQ(c.input, "tap");
    EXPECT_NEAR(c.seconds, 2.5, 1e-3);
    EXPECT_EQ(c.wrong, 2);
    EXPECT_TRUE(c.hint);
    ASSERT_TRUE(r.events[1].correct.has_value());
    EXPECT_FALSE(*r.events[1].correct);
    EXPECT_EQ(r.events[1].text, "red apple");
    EXPECT_EQ(r.events[2].text, "I like red apples");
}

TEST(SessionLogTest, ATornLastLineAndStrayLinesAreSkippedWithAWarningAndTheRestIsKept)
{
    std::string text = Lines(Sample());
    // The cut takes the newline and the 19 characters before it, closing brace included, so the
    // last line can't parse as an object.
    text.resize(text.size() - 20); // the end line cut short, as a killed process leaves it
    text =
        "{\"record\":\"event\",\"session_id\":\"nobody\",\"timestamp\":\"2026-12-26T00:00:00Z\"}\n\n" + text;
    std::vector<std::string> warnings;
    const std::vector<LogSession> read = SessionLog::Parse(text, "2026-12.jsonl", &warnings);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].events.size(), 3u);
    EXPECT_FALSE(read[0].ended.has_value());
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0], "2026-12.jsonl:1: the session \"nobody\" has not started; the line is skipped");
    EXPECT_EQ(warnings[1].rfind("2026-12.jsonl:7: not a whole JSON object", 0), 0u) << warnings[1];
}

TEST(SessionLogTest, TheExportIsOneOpenBoardLogDocument)
{
    LogSession open = Sample();
    open.id = "s2";
    open.ended.reset();
    const std::string doc = SessionLog::ToOpenBoardLog({Sample(), open});
    // The parser owns the parsed document, so it must outlive each element taken from it.
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    ASSERT_EQ(parser.parse(doc).get(root), simdjson::SUCCESS) << doc;
    EXPECT_EQ(std::string_view(root["format"]), "open-board-log-0.1");
    EXPECT_FALSE(bool(root["anonymized"]));
    simdjson::dom::array sessions = root["sessions"];
    ASSERT_EQ(sessions.size(), 2u);
    simdjson::dom::element first = sessions.at(0);
    EXPECT_EQ(std::string_view(first["type"]), "log");
    EXPECT_EQ(std::string_view(first["started"]), "2026-12-26T02:35:23.000+00:00");
    EXPECT_EQ(std::string_view(first["ended"]), "2026-12-26T02:35:30.500+00:00");
    simdjson::dom::element card = first["events"].at(0);
    EXPECT_EQ(std::string_view(card["type"]), "button");
    EXPECT_EQ(std::string_view(card["button_id"]), "apple");
    EXPECT_EQ(std::string_view(card["board_id"]), "Fruit \"1\"");
    EXPECT_TRUE(bool(card["spoken"]));
    EXPECT_EQ(int64_t(card["ext_qel_wrong_before"]), 2);
    EXPECT_FALSE(bool(first["events"].at(1)["correct"]));
    EXPECT_EQ(std::string_view(first["events"].at(2)["type"]), "utterance");
    // A session cut short ends at its last event.
    EXPECT_EQ(std::string_view(sessions.at(1)["ended"]), "2026-12-26T02:35:26.500+00:00");
    // The end time above is inferred from the utterance at +3.5 s; this flag tells it from a
    // recorded end.
    EXPECT_FALSE(bool(sessions.at(1)["ext_qel_ended"]));
}

} // namespace

// A log on disk is read in blocks, never held whole: what it reads is what the text read in one go
// gives, for lines cut anywhere by a block's end, a line far longer than a block, CRLF line ends, a
// stray line and a last line without its end.
TEST(SessionLogTest, ALogReadFromItsFileGivesWhatItsTextGives)
{
    namespace fs = std::filesystem;
    // mkdtemp replaces the X's in place, so the pattern must be a writable string.
    std::string pattern = (fs::temp_directory_path() / "qel-sessionlog-XXXXXX").string();
    const fs::path data = mkdtemp(pattern.data());
    fs::create_directories(data / SessionLog::Folder);
    const fs::path file = data / SessionLog::Folder / "2026-12.jsonl";

    std::string text;
    for (int n = 0; n < 400; ++n)
    {
        LogSession s = Sample();
        s.id = "s" + std::to_string(n);
        // The last start is 399 * 600 = 239400 s after the first, under three days, so it still
        // falls in December, as the file's name says.
        s.started += n * 600.0;
        if (n == 7)
            s.events[0].label = std::string(200000, 'x'); // one line of three blocks
        text += Lines(s);
        if (n == 9)
            text += "not a record\r\n";
    }
    std::string crlf;
    for (char c : text.substr(0, text.size() / 2))
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // The right side still reads the old text, so both halves are cut at the same place; the
    // result mixes CRLF and LF line ends.
    text = crlf + text.substr(text.size() / 2);
    text.pop_back(); // the last line without its end
    // The temporary stream closes at the end of this statement, so the file is complete before
    // Read opens it.
    std::ofstream(file, std::ios::binary) << text;

    std::vector<std::string> fromText, fromFile;
    // Parse gets the file's full path as its name because warnings begin with it, and they are
    // compared with those from Read.
    const std::string once = SessionLog::ToOpenBoardLog(SessionLog::Parse(text, file.string(), &fromText));
    const std::vector<LogSession> read = SessionLog::Read(data.string(), &fromFile);
    EXPECT_EQ(read.size(), 400u);
    EXPECT_EQ(SessionLog::ToOpenBoardLog(read), once);
    EXPECT_EQ(fromFile, fromText);
    EXPECT_EQ(fromFile.size(), 1u);
    // The checks above are EXPECTs, which let the test go on, so a failed one doesn't leave the
    // folder behind.
    fs::remove_all(data);
}
