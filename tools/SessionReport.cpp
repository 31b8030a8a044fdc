/*
 * Turns logged sessions into an HTML progress page and, on request, an open board log document and
 * a LAM text of the cards. Run reads and filters the sessions once, then hands the same list to
 * each writer. Build does the counting, by board and week and by board and right answer, and Html
 * lays out what Build gathered, so Build has to come first. Lam works straight from the sessions.
 * Dates are cut from SessionLog::FormatTime's text at fixed positions: the date in characters 0 to
 * 9, the clock time from 11.
 */
#include "tools/SessionReport.h"

#include "platform/net/Files.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace QEL
{

namespace
{

constexpr double Day = 86400.0;

// The date of the Monday that starts the week holding `time`. Taking the floor before the cast
// puts a time before 1970 in its own day instead of the next one.
std::string WeekOf(double time)
{
    // 1970-01-01 was a Thursday: three days after a Monday.
    const long long days = static_cast<long long>(std::floor(time / Day));
    // Day 0 gives (0 + 3) % 7 = 3, so its Monday is day -3; day 4, itself a Monday, gives 0 and
    // stays. Adding 7 and taking the remainder again keeps the offset in 0 to 6 for negative days,
    // where % alone can be negative.
    const long long monday = days - ((days + 3) % 7 + 7) % 7;
    return SessionLog::FormatTime(static_cast<double>(monday) * Day).substr(0, 10);
}

// Takes its own copy because sorting reorders it. An even count averages the middle two: 1, 2, 3,
// 4 gives 2.5. No values give -1, which cannot be mistaken for a real median since Build collects
// no negative times; Html shows it as a dash.
double Median(std::vector<double> v)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

// Makes logged text fit for element content and double-quoted attributes. Working character by
// character means the "&" of an entity just written is not escaped again.
std::string Escape(std::string_view s)
{
    std::string out;
    for (char c : s)
    {
        switch (c)
        {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// At most 31 characters come back: snprintf cuts a longer number short to fit the buffer.
std::string Fixed(double v, int digits)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", digits, v);
    return buf;
}

// Rounds to a whole percent, halves away from zero: 5 of 8 is 62.5 and gives "63 %". A whole of 0
// gives a dash entity instead of a division by zero, so the result goes into the page without
// passing through Escape.
std::string Percent(int part, int whole)
{
    if (whole == 0)
        return "&ndash;";
    return std::to_string(static_cast<int>(std::lround(100.0 * part / whole))) + " %";
}

// Html takes these in turn and starts over after the last, so an eighth conversation shares the
// first one's colour.
const char* const Colours[] = {"#1f77b4", "#d62728", "#2ca02c", "#9467bd", "#ff7f0e", "#17becf", "#8c564b"};

} // namespace

// Gathers everything in one pass over the sessions, using maps to group, then copies the groups
// into the report's lists. The maps' key order carries over: weeks come out by board, then by
// date.
SessionReport SessionReport::Build(const std::vector<LogSession>& sessions, std::optional<double> since)
{
    SessionReport r;
    std::map<std::pair<std::string, std::string>, Week> weeks;
    std::map<std::pair<std::string, std::string>, std::vector<double>> times;
    std::map<std::pair<std::string, std::string>, Question> questions;
    bool any = false;
    for (const LogSession& s : sessions)
    {
        // A session that started exactly at `since` is kept.
        if (since && s.started < *since)
            continue;
        ++r.sessionCount;
        // The first counted session sets both ends. Comparing with the initial values instead
        // could stretch the range to a time at which no session took place.
        r.first = any ? std::min(r.first, s.started) : s.started;
        r.last = any ? std::max(r.last, s.started) : s.started;
        any = true;
        // The week comes from the session's start, so a session running past midnight on Sunday
        // counts wholly in the week it began.
        const auto key = std::make_pair(s.board, WeekOf(s.started));
        Week& w = weeks[key];
        w.board = s.board;
        w.week = key.second;
        ++w.sessions;
        int asked = 0, right = 0;
        for (const LogEvent& e : s.events)
        {
            // A "button" event is a card and is never counted as a question, even if it carries
            // `correct`. Among the other events, those with `correct` set are questions, and its
            // value says whether the first try was right.
            if (e.type == "button")
            {
                ++w.cards;
                w.hints += e.hint ? 1 : 0;
                if (!e.input.empty())
                    ++w.inputs[e.input];
                // A negative time is left out of the median, though its card still counts in
                // `cards`.
                if (e.seconds >= 0)
                    times[key].push_back(e.seconds);
            }
            else if (e.correct)
            {
                ++asked;
                right += *e.correct ? 1 : 0;
                // The same text under two boards makes two questions, since the board is part of
                // the key.
                Question& q = questions[{s.board, e.text}];
                q.board = s.board;
                q.text = e.text;
                ++q.asked;
                q.wrong += *e.correct ? 0 : 1;
            }
        }
        w.questions += asked;
        w.firstTry += right;
        // A session without questions gets no point, which also avoids dividing by zero. Points
        // keep the order of `sessions`, and the chart joins them in that order.
        if (asked > 0)
            r.trend[s.board].push_back({s.started, static_cast<double>(right) / asked});
    }
    for (auto& [key, w] : weeks)
    {
        // A week with no timed card has no entry in `times` yet; the lookup adds an empty one and
        // the median becomes -1.
        w.median = Median(times[key]);
        r.weeks.push_back(w);
    }
    for (auto& [key, q] : questions)
        r.questions.push_back(q);
    // Most wrong answers first, then most asked. Ties keep the map's order, by board and then
    // text, so the same logs give the same table.
    std::stable_sort(r.questions.begin(), r.questions.end(), [](const Question& a, const Question& b) {
        return a.wrong != b.wrong ? a.wrong > b.wrong : a.asked > b.asked;
    });
    return r;
}

// Builds the whole page as one string, with styles and chart inline, so the page needs no other
// file. Logged names, texts and inputs pass through Escape before they go in.
std::string SessionReport::Html() const
{
    std::string h;
    h += "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
         "<title>Conversation progress</title>\n<style>\n"
         "@page { size: A4 landscape; margin: 12mm; }\n"
         "body { font-family: 'Noto Sans', 'DejaVu Sans', sans-serif; color: #222; margin: 16px; font-size: "
         "13px; }\n"
         "h1 { font-size: 20px; margin: 0 0 4px; } h2 { font-size: 15px; margin: 18px 0 6px; }\n"
         "table { border-collapse: collapse; width: 100%; } th, td { border: 1px solid #bbb; padding: 3px "
         "6px; }\n"
         "th { background: #eef2f7; text-align: left; } td.n { text-align: right; }\n"
         "section { break-inside: avoid; } .muted { color: #666; }\n"
         "</style></head><body>\n";
    h += "<h1>Conversation progress</h1>\n<p class=\"muted\">";
    if (sessionCount == 0)
        h += "No sessions recorded yet.";
    else
        h += std::to_string(sessionCount) + " session" + (sessionCount == 1 ? "" : "s") + " from " +
             SessionLog::FormatTime(first).substr(0, 10) + " to " +
             SessionLog::FormatTime(last).substr(0, 10) +
             " (UTC). A question counts as right at the first try when no wrong card was let go before the "
             "right one.";
    h += "</p>\n";

    // The chart: one line per conversation, a point per session that asked a question.
    const double w = 960, ht = 260, left = 48, right = 190, top = 12, bottom = 34;
    // An hour at least, and a margin either side, so that the sessions of one sitting spread out.
    const double span = std::max(last - first, 3600.0);
    const double margin = 14;
    // The first session lands at 48 + 14 = 62 and the end of the span at 960 - 190 - 14 = 756. The
    // span is never zero, so a single session is drawn at 62.
    auto x = [&](double t) { return left + margin + (t - first) / span * (w - left - right - 2 * margin); };
    // Below two days the dates alone could be the same at both ends of the axis, so the hour and
    // minute are added.
    auto when = [&](double t) {
        const std::string stamp = SessionLog::FormatTime(t);
        return span < 2 * Day ? stamp.substr(0, 10) + " " + stamp.substr(11, 5) : stamp.substr(0, 10);
    };
    // SVG's y grows downwards, hence 1 - rate: a rate of 1 is at 12, 0.75 at 65.5 and 0 at 226.
    auto y = [&](double rate) { return top + (1.0 - rate) * (ht - top - bottom); };
    h += "<section><h2>First-try rate over time</h2>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
         Fixed(w, 0) + "\" height=\"" + Fixed(ht, 0) + "\" viewBox=\"0 0 " + Fixed(w, 0) + " " +
         Fixed(ht, 0) + "\" role=\"img\" aria-label=\"first-try rate over time per conversation\">\n";
    for (int pct : {0, 25, 50, 75, 100})
    {
        const double yy = y(pct / 100.0);
        h += "<line x1=\"" + Fixed(left, 1) + "\" y1=\"" + Fixed(yy, 1) + "\" x2=\"" + Fixed(w - right, 1) +
             "\" y2=\"" + Fixed(yy, 1) + "\" stroke=\"#ddd\"/>";
        h += "<text x=\"" + Fixed(left - 6, 1) + "\" y=\"" + Fixed(yy + 4, 1) +
             "\" font-size=\"11\" text-anchor=\"end\">" + std::to_string(pct) + " %</text>\n";
    }
    h += "<text x=\"" + Fixed(left, 1) + "\" y=\"" + Fixed(ht - 8, 1) + "\" font-size=\"11\">" + when(first) +
         "</text>";
    // The right label names the end of the axis, not the last session: with one session it reads
    // an hour after the start.
    h += "<text x=\"" + Fixed(w - right, 1) + "\" y=\"" + Fixed(ht - 8, 1) +
         "\" font-size=\"11\" text-anchor=\"end\">" + when(first + span) + "</text>\n";
    int series = 0;
    for (const auto& [board, points] : trend)
    {
        const char* colour = Colours[series % std::size(Colours)];
        std::string line;
        for (const Point& p : points)
            line += Fixed(x(p.time), 1) + "," + Fixed(y(p.rate), 1) + " ";
        h += "<polyline fill=\"none\" stroke-width=\"2\" stroke=\"" + std::string(colour) + "\" points=\"" +
             line + "\"/>\n";
        // The circles also make a series of one point visible, as a polyline through a single
        // point draws no line.
        for (const Point& p : points)
            h += "<circle r=\"4\" fill=\"" + std::string(colour) + "\" cx=\"" + Fixed(x(p.time), 1) +
                 "\" cy=\"" + Fixed(y(p.rate), 1) + "\"/>";
        // Legend rows are 16 apart, in the boards' order: the third one sits at 12 + 32 = 44.
        const double ly = top + 16.0 * series;
        h += "\n<rect x=\"" + Fixed(w - right + 14, 1) + "\" y=\"" + Fixed(ly, 1) +
             "\" width=\"12\" height=\"12\" fill=\"" + colour + "\"/><text x=\"" + Fixed(w - right + 32, 1) +
             "\" y=\"" + Fixed(ly + 10, 1) + "\" font-size=\"12\">" + Escape(board) + "</text>\n";
        ++series;
    }
    if (trend.empty())
        h += "<text x=\"" + Fixed(left + 12, 1) + "\" y=\"" + Fixed(ht / 2, 1) +
             "\" font-size=\"13\" fill=\"#666\">No questions asked yet.</text>\n";
    h += "</svg></section>\n";

    h += "<section><h2>Each conversation, week by week</h2>\n<table><tr><th>conversation</th><th>week "
         "of</th><th>sessions</th><th>questions</th><th>right at the first try</th><th>median time per "
         "card</th><th>cards</th><th>hints shown</th><th>input</th></tr>\n";
    for (const Week& wk : weeks)
    {
        std::string inputs;
        for (const auto& [how, n] : wk.inputs)
            inputs += (inputs.empty() ? "" : ", ") + how + " " + std::to_string(n);
        h += "<tr><td>" + Escape(wk.board) + "</td><td>" + wk.week + "</td><td class=\"n\">" +
             std::to_string(wk.sessions) + "</td><td class=\"n\">" + std::to_string(wk.questions) +
             "</td><td class=\"n\">" + Percent(wk.firstTry, wk.questions) + "</td><td class=\"n\">" +
             (wk.median < 0 ? "&ndash;" : Fixed(wk.median, 1) + " s") + "</td><td class=\"n\">" +
             std::to_string(wk.cards) + "</td><td class=\"n\">" + std::to_string(wk.hints) + "</td><td>" +
             Escape(inputs) + "</td></tr>\n";
    }
    h += "</table></section>\n";

    h += "<section><h2>Questions answered wrong most often</h2>\n<table><tr><th>conversation</th><th>right "
         "answer</th><th>asked</th><th>not right at the first try</th><th>first-try rate</th></tr>\n";
    int shown = 0;
    for (const Question& q : questions)
    {
        // Questions never answered wrong are skipped without being counted, and at most 15 rows
        // are written. `shown` may run past 15; after the loop it only matters whether it is still
        // 0.
        if (q.wrong == 0 || ++shown > 15)
            continue;
        h += "<tr><td>" + Escape(q.board) + "</td><td>" + Escape(q.text) + "</td><td class=\"n\">" +
             std::to_string(q.asked) + "</td><td class=\"n\">" + std::to_string(q.wrong) +
             "</td><td class=\"n\">" + Percent(q.asked - q.wrong, q.asked) + "</td></tr>\n";
    }
    if (shown == 0)
        h += "<tr><td colspan=\"5\" class=\"muted\">Every question was answered right at the first "
             "try.</td></tr>\n";
    h += "</table></section>\n</body></html>\n";
    return h;
}

// Writes one line per card, in time order across all sessions. The pointers refer into `sessions`,
// which outlives them here.
std::string SessionReport::Lam(const std::vector<LogSession>& sessions)
{
    std::string out = "### CAUTION: The following data may contain private information. ###\n"
                      "### LAM Version 2.00 ###\n";
    std::vector<const LogEvent*> cards;
    for (const LogSession& s : sessions)
        for (const LogEvent& e : s.events)
            if (e.type == "button")
                cards.push_back(&e);
    // Cards with the same time keep their order from the log.
    std::stable_sort(cards.begin(), cards.end(),
                     [](const LogEvent* a, const LogEvent* b) { return a->time < b->time; });
    std::string day;
    for (const LogEvent* e : cards)
    {
        const std::string stamp = SessionLog::FormatTime(e->time);
        const std::string clock = stamp.substr(11, 8);
        // `day` starts empty, so the first card also gets a date line before it. 2024-05-06 is
        // written as 24-05-06.
        if (stamp.substr(0, 10) != day)
        {
            day = stamp.substr(0, 10);
            out += clock + " CTL *[YY-MM-DD=" + day.substr(2) + "]*\n";
        }
        std::string label;
        // The label stands between double quotes on a single line, so its own double quotes become
        // single ones and its line breaks become spaces.
        for (char c : e->label)
            label += c == '"' ? '\'' : (c == '\n' || c == '\r' ? ' ' : c);
        out += clock + " SME \"" + label + "\"\n";
    }
    return out;
}

// Returns 0 when everything asked for was written and 2 otherwise. Warnings from reading the logs
// go to `err` and leave the status alone.
int SessionReport::Run(const std::string& profileDir, const std::string& since, std::string htmlOut,
                       const std::string& oblOut, const std::string& lamOut, std::ostream& out,
                       std::ostream& err)
{
    if (!Platform::Files::IsFolder(profileDir))
    {
        err << "error: " << profileDir << ": no such folder\n";
        return 2;
    }
    std::optional<double> from;
    if (!since.empty())
    {
        from = SessionLog::ParseTime(since);
        if (!from)
        {
            err << "error: --since takes a date YYYY-MM-DD (or a time with its offset), got " << since
                << "\n";
            return 2;
        }
    }
    std::vector<std::string> warnings;
    std::vector<LogSession> sessions = SessionLog::Read(profileDir, &warnings);
    for (const std::string& w : warnings)
        err << "warning: " << w << "\n";
    // Filtering here, before any output, makes all the exports cover the same sessions; this is
    // why Build gets no `since` below.
    if (from)
        std::erase_if(sessions, [&](const LogSession& s) { return s.started < *from; });

    // A short fwrite makes the callback return false, so a partly written text counts as a failed
    // write.
    auto write = [&](const std::string& path, const std::string& text) {
        std::string why;
        const bool ok = Platform::Files::WriteAtomically(
            path, [&](std::FILE* f) { return std::fwrite(text.data(), 1, text.size(), f) == text.size(); },
            &why);
        if (!ok)
            err << "error: cannot write " << path << ": " << why << "\n";
        return ok;
    };
    if (htmlOut.empty())
        htmlOut = profileDir + "/report.html";
    bool ok = write(htmlOut, Build(sessions).Html());
    if (ok)
        out << "report: " << sessions.size() << " sessions -> " << htmlOut << "\n";
    // The write stands before `&& ok` so that it runs even when an earlier output failed; the
    // other way round, one failure would skip the rest.
    if (!oblOut.empty())
        ok = write(oblOut, SessionLog::ToOpenBoardLog(sessions)) && ok;
    if (!lamOut.empty())
        ok = write(lamOut, Lam(sessions)) && ok;
    return ok ? 0 : 2;
}

} // namespace QEL
