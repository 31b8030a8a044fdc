/*
 * Turns the logged sessions of one profile folder into an HTML progress page and, on request, two
 * plain-text logs. Run is the entry point: it reads the sessions, drops those before the start
 * date, and hands the same list to each output. Build folds that list into counts per conversation
 * and week, counts per question and a rate per session; Html then draws only from those results
 * and never looks at a session again. Lam skips Build and works on the events themselves. Times
 * are seconds since 1970, shown in UTC, and the helpers above Build hold the date, statistics and
 * chart arithmetic.
 */
#include "check/SessionReport.h"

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

// Gives the date of the Monday that begins the week of `time`, as YYYY-MM-DD. In that form the
// order of the text is the order of the dates, so Build can use it as a map key and get the weeks
// in sequence.
std::string WeekOf(double time)
{
    // 1970-01-01 was a Thursday: three days after a Monday.
    const long long days = static_cast<long long>(std::floor(time / Day));
    // The remainder is taken twice because % keeps the sign of a negative left side, and days
    // before 1970 are negative. Day 0, a Thursday, gives 3 and so Monday -3; day -4, a Sunday,
    // gives -1, then 6, and so Monday -10.
    const long long monday = days - ((days + 3) % 7 + 7) % 7;
    return SessionLog::FormatTime(static_cast<double>(monday) * Day).substr(0, 10);
}

// Sorts its own copy, so the caller's list keeps its order. An empty list gives -1, which Html
// shows as a dash; that works because Build collects no negative durations. {4, 1, 3, 2} gives
// 2.5.
double Median(std::vector<double> v)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

// Makes text fit for HTML element content and double-quoted attributes. Each input character is
// looked at once, so the ampersands of the entities added here are not escaped again; bytes of
// UTF-8 sequences pass unchanged.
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

// The text is cut at 31 characters, which leaves ample room for chart coordinates and seconds per
// card.
std::string Fixed(double v, int digits)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", digits, v);
    return buf;
}

// The result may be an HTML entity, so it goes into the page as it is and not through Escape. 2 of
// 3 gives "67 %"; a whole of 0 gives a dash instead of a division by zero.
std::string Percent(int part, int whole)
{
    if (whole == 0)
        return "&ndash;";
    return std::to_string(static_cast<int>(std::lround(100.0 * part / whole))) + " %";
}

// The length of this list sets how soon SeriesStyle::Of moves on to the next dash and marker: 7
// colours, 3 dashes and 3 markers make the 63 distinct styles.
const char* const Colours[] = {"#1f77b4", "#d62728", "#2ca02c", "#9467bd", "#ff7f0e", "#17becf", "#8c564b"};

// A conversation's line: its colour, then (past the colours) a dash pattern, then a marker shape, so
// that no two of the first 63 conversations look alike.
struct SeriesStyle
{
    const char* colour;
    int dash;   // 0 solid, 1 dashed, 2 dotted
    int marker; // 0 circle, 1 square, 2 diamond

    // Reads the series number like digits, the colour changing fastest and the marker slowest.
    // Series 23 gets colour 23 % 7 = 2, dash 23 / 7 % 3 = 0 and marker 23 / 21 % 3 = 1: the third
    // colour, solid, with squares. Series 63 looks like series 0 again.
    static SeriesStyle Of(int series)
    {
        const int n = static_cast<int>(std::size(Colours));
        return {Colours[series % n], series / n % 3, series / (n * 3) % 3};
    }
    // Starts with a space so that it can follow another attribute directly; a solid line needs no
    // attribute at all.
    std::string Dash() const
    {
        return dash == 0 ? "" : dash == 1 ? " stroke-dasharray=\"7 4\"" : " stroke-dasharray=\"2 3\"";
    }
    // Every shape is centred on (cx, cy), so the chart and the legend can place it by its middle
    // without knowing which shape it is.
    std::string Marker(double cx, double cy) const
    {
        const std::string fill = " fill=\"" + std::string(colour) + "\"";
        if (marker == 1)
            return "<rect class=\"point\" x=\"" + Fixed(cx - 4, 1) + "\" y=\"" + Fixed(cy - 4, 1) +
                   "\" width=\"8\" height=\"8\"" + fill + "/>";
        if (marker == 2)
            return "<polygon class=\"point\" points=\"" + Fixed(cx, 1) + "," + Fixed(cy - 5, 1) + " " +
                   Fixed(cx + 5, 1) + "," + Fixed(cy, 1) + " " + Fixed(cx, 1) + "," + Fixed(cy + 5, 1) + " " +
                   Fixed(cx - 5, 1) + "," + Fixed(cy, 1) + "\"" + fill + "/>";
        return "<circle class=\"point\" r=\"4\" cx=\"" + Fixed(cx, 1) + "\" cy=\"" + Fixed(cy, 1) + "\"" +
               fill + "/>";
    }
};

// The chart's time axis over [lo, hi]: the span itself, however short, and ticks at round times
// (seconds to weeks, UTC), at most six of them. One instant is centred in an hour.
struct TimeAxis
{
    // Html divides by to - from, so the two must differ. Of keeps them at least a second apart.
    double from = 0, to = 1;
    double step = 1;
    std::vector<double> ticks;

    static TimeAxis Of(double lo, double hi)
    {
        TimeAxis a;
        a.from = lo;
        a.to = hi;
        // Also covers a chart without points, where both ends are 0. With lo = hi = 7200 the axis
        // runs from 5400 to 9000, the step becomes 900 and the ticks are 5400, 6300, 7200, 8100
        // and 9000.
        if (hi - lo < 1)
        {
            a.from = lo - 1800;
            a.to = lo + 1800;
        }
        // The list must stay in ascending order, since the first step that fits is taken. Steps of
        // a week or more are whole multiples of 7 days, which keeps their ticks on Mondays.
        static const double Steps[] = {1,        2,        5,         10,       15,      30,      60,
                                       120,      300,      600,       900,      1800,    3600,    7200,
                                       10800,    21600,    43200,     Day,      2 * Day, 7 * Day, 14 * Day,
                                       28 * Day, 91 * Day, 182 * Day, 364 * Day};
        // Five intervals have at most six ticks. A span of 600 s is ten steps of 60 but five of
        // 120, so the step is 120.
        for (double s : Steps)
        {
            a.step = s;
            if ((a.to - a.from) / s <= 5)
                break;
        }
        // Weeks start on a Monday: 1970-01-01 was a Thursday, three days after one.
        const double origin = a.step >= 7 * Day ? -3 * Day : 0;
        // Begins at the first multiple of the step, counted from origin, that is not before the
        // axis: from 100 with step 60 the first tick is 120. The small allowance keeps a tick that
        // lies on the end despite rounding.
        for (double t = std::ceil((a.from - origin) / a.step) * a.step + origin; t <= a.to + 1e-6;
             t += a.step)
            a.ticks.push_back(t);
        if (a.ticks.empty())
            a.ticks.push_back(a.from);
        return a;
    }
};

} // namespace

// Sums up in maps and copies them to the report's lists at the end, so weeks come out by
// conversation and then by date. A session that started exactly at `since` is kept.
SessionReport SessionReport::Build(const std::vector<LogSession>& sessions, std::optional<double> since)
{
    SessionReport r;
    std::map<std::pair<std::string, std::string>, Week> weeks;
    std::map<std::pair<std::string, std::string>, std::vector<double>> times;
    std::map<std::pair<std::string, std::string>, Question> questions;
    // Tells the first counted session from the later ones, so that first and last start from a
    // real time and not from 0.
    bool any = false;
    for (const LogSession& s : sessions)
    {
        if (since && s.started < *since)
            continue;
        ++r.sessionCount;
        r.first = any ? std::min(r.first, s.started) : s.started;
        r.last = any ? std::max(r.last, s.started) : s.started;
        any = true;
        // Weeks and card times share this key, which is how each median finds its week. A session
        // belongs wholly to the week in which it started, even if it runs past midnight on Sunday.
        const auto key = std::make_pair(s.board, WeekOf(s.started));
        Week& w = weeks[key];
        w.board = s.board;
        w.week = key.second;
        ++w.sessions;
        int asked = 0, right = 0;
        for (const LogEvent& e : s.events)
        {
            // A button event counts as a card and never as a question, even if it carries a
            // verdict. Other events count only when they have one.
            if (e.type == "button")
            {
                ++w.cards;
                w.hints += e.hint ? 1 : 0;
                if (!e.input.empty())
                    ++w.inputs[e.input];
                // A negative duration is left out of the median, though the card itself is still
                // counted.
                if (e.seconds >= 0)
                    times[key].push_back(e.seconds);
            }
            else if (e.correct)
            {
                // `correct` is known to hold a value here; that value says whether the question
                // was right at the first try.
                ++asked;
                right += *e.correct ? 1 : 0;
                // The same text in two conversations makes two entries, while repeats within one
                // conversation add up, across all its sessions.
                Question& q = questions[{s.board, e.text}];
                q.board = s.board;
                q.text = e.text;
                ++q.asked;
                q.wrong += *e.correct ? 0 : 1;
            }
        }
        w.questions += asked;
        w.firstTry += right;
        // A session without questions has no rate and gets no point; 3 right of 4 gives 0.75.
        // Points keep the order of `sessions`, and the chart joins them in that order.
        if (asked > 0)
            r.trend[s.board].push_back({s.started, static_cast<double>(right) / asked});
    }
    for (auto& [key, w] : weeks)
    {
        // A week without timed cards gets an empty list from this lookup, and so a median of -1.
        w.median = Median(times[key]);
        r.weeks.push_back(w);
    }
    for (auto& [key, q] : questions)
        r.questions.push_back(q);
    // Most wrong answers first, then most often asked: 3 wrong of 5 comes before 2 wrong of 9.
    // Being stable, the sort leaves ties in the map's order, by conversation and then text.
    std::stable_sort(r.questions.begin(), r.questions.end(), [](const Question& a, const Question& b) {
        return a.wrong != b.wrong ? a.wrong > b.wrong : a.asked > b.asked;
    });
    return r;
}

// Builds the page as one string with its styles and chart inline. Names, answers and input kinds
// taken from the log must pass through Escape before they are added.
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
         "ul.legend { list-style: none; padding: 0; margin: 4px 0 0 48px; columns: 3 16em; }\n"
         "ul.legend li { break-inside: avoid; margin: 2px 0; } ul.legend svg { vertical-align: middle; "
         "margin-right: 6px; }\n"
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

    // The chart: one line per conversation, a point per session that asked a question, over the time
    // those sessions span (one sitting of a few minutes fills it as a season does), with a legend below
    // that names every line however many there are and however long their names.
    const double w = 960, ht = 260, left = 48, right = 16, top = 12, bottom = 40;
    // The range comes from the points and not from first and last, because sessions without
    // questions count there but have no point here.
    double lo = 0, hi = 0;
    bool anyPoint = false;
    for (const auto& [board, points] : trend)
        for (const Point& p : points)
        {
            lo = anyPoint ? std::min(lo, p.time) : p.time;
            hi = anyPoint ? std::max(hi, p.time) : p.time;
            anyPoint = true;
        }
    const TimeAxis axis = TimeAxis::Of(lo, hi);
    const double margin = 14;
    // The margin keeps markers at both ends clear of the chart's borders: axis.from lands at 62
    // and axis.to at 930.
    auto x = [&](double t) {
        return left + margin + (t - axis.from) / (axis.to - axis.from) * (w - left - right - 2 * margin);
    };
    // SVG's y grows downwards, so the rate is turned over: 1 lands at 12, 0.5 at 116 and 0 at 220.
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
    // Without points the axis only covers an hour around 1970, so its ticks are left out.
    if (anyPoint)
    {
        std::string day;
        for (double t : axis.ticks)
        {
            const std::string stamp = SessionLog::FormatTime(t);
            const double xx = x(t);
            h += "<line class=\"tick\" x1=\"" + Fixed(xx, 1) + "\" y1=\"" + Fixed(ht - bottom, 1) +
                 "\" x2=\"" + Fixed(xx, 1) + "\" y2=\"" + Fixed(ht - bottom + 4, 1) + "\" stroke=\"#888\"/>";
            // The stamp has its date in the first ten characters and its time from position 11.
            // Steps under a minute need the seconds; longer ones show hours and minutes.
            const std::string label =
                axis.step >= Day ? stamp.substr(0, 10) : stamp.substr(11, axis.step < 60 ? 8 : 5);
            h += "<text x=\"" + Fixed(xx, 1) + "\" y=\"" + Fixed(ht - bottom + 16, 1) +
                 "\" font-size=\"11\" text-anchor=\"middle\">" + label + "</text>";
            // Within a day, the date is said under the first time of each day.
            if (axis.step < Day && stamp.substr(0, 10) != day)
            {
                day = stamp.substr(0, 10);
                h += "<text x=\"" + Fixed(xx, 1) + "\" y=\"" + Fixed(ht - bottom + 30, 1) +
                     "\" font-size=\"11\" text-anchor=\"middle\" fill=\"#666\">" + day + "</text>";
            }
            h += "\n";
        }
    }
    // Filled in the same loop that draws the lines, so both use one style, but written after the
    // svg element closes because it is an HTML list.
    std::string legend;
    int series = 0;
    for (const auto& [board, points] : trend)
    {
        const SeriesStyle style = SeriesStyle::Of(series);
        std::string line;
        for (const Point& p : points)
            line += Fixed(x(p.time), 1) + "," + Fixed(y(p.rate), 1) + " ";
        h += "<polyline fill=\"none\" stroke-width=\"2\" stroke=\"" + std::string(style.colour) + "\"" +
             style.Dash() + " points=\"" + line + "\"/>\n";
        // Drawn after the line so that the markers lie on top of it. They are also what shows a
        // conversation with a single point, whose line has no length.
        for (const Point& p : points)
            h += style.Marker(x(p.time), y(p.rate));
        h += "\n";
        legend +=
            "<li><svg xmlns=\"http://www.w3.org/2000/svg\" width=\"34\" height=\"14\" "
            "aria-hidden=\"true\"><line x1=\"1\" y1=\"7\" x2=\"33\" y2=\"7\" stroke-width=\"2\" stroke=\"" +
            std::string(style.colour) + "\"" + style.Dash() + "/>" + style.Marker(17, 7) + "</svg>" +
            Escape(board) + "</li>\n";
        ++series;
    }
    if (trend.empty())
        h += "<text x=\"" + Fixed(left + 12, 1) + "\" y=\"" + Fixed(ht / 2, 1) +
             "\" font-size=\"13\" fill=\"#666\">No questions asked yet.</text>\n";
    h += "</svg>\n";
    if (!legend.empty())
        h += "<ul class=\"legend\">\n" + legend + "</ul>\n";
    h += "</section>\n";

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
        // The order of the test matters: questions without a wrong answer are passed over before
        // `shown` is raised, so they do not use up any of the 15 rows.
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

// Merges the button events of all sessions into one log in time order. The list holds pointers
// into `sessions`, which stays unchanged while they are used.
std::string SessionReport::Lam(const std::vector<LogSession>& sessions)
{
    std::string out = "### CAUTION: The following data may contain private information. ###\n"
                      "### LAM Version 2.00 ###\n";
    std::vector<const LogEvent*> cards;
    for (const LogSession& s : sessions)
        for (const LogEvent& e : s.events)
            if (e.type == "button")
                cards.push_back(&e);
    // Stable, so cards with the same time stay in the order of the log.
    std::stable_sort(cards.begin(), cards.end(),
                     [](const LogEvent* a, const LogEvent* b) { return a->time < b->time; });
    std::string day;
    for (const LogEvent* e : cards)
    {
        const std::string stamp = SessionLog::FormatTime(e->time);
        const std::string clock = stamp.substr(11, 8);
        // `day` starts empty, so the first card always gets a date line before it, and so does
        // each card whose date differs from the one before. "2024-03-05" is written as 24-03-05.
        if (stamp.substr(0, 10) != day)
        {
            day = stamp.substr(0, 10);
            out += clock + " CTL *[YY-MM-DD=" + day.substr(2) + "]*\n";
        }
        std::string label;
        // A double quote would end the quoted label early and a line break would split the record,
        // so they become an apostrophe and a space.
        for (char c : e->label)
            label += c == '"' ? '\'' : (c == '\n' || c == '\r' ? ' ' : c);
        out += clock + " SME \"" + label + "\"\n";
    }
    return out;
}

// Returns 0 when every requested file was written and 2 for a missing folder, an unreadable date
// or a failed write. Warnings from reading the log are printed but do not change the result.
int SessionReport::Run(const std::string& profileDir, const std::string& since, std::string htmlOut,
                       const std::string& oblOut, const std::string& lamOut, std::ostream& out,
                       std::ostream& err)
{
    if (!Platform::Files::IsFolder(profileDir))
    {
        err << "error: " << profileDir << ": no such folder\n";
        return 2;
    }
    // Stays empty when no start date is given, which keeps all sessions.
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
    // Filtering the list itself, and not through Build's `since`, gives all the outputs and the
    // printed count the same sessions.
    if (from)
        std::erase_if(sessions, [&](const LogSession& s) { return s.started < *from; });

    // A short fwrite makes the callback return false, which reports the failure to
    // WriteAtomically; `why` then supplies the reason for the message.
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
    // write stands before && ok so that it runs even when an earlier file failed; the other way
    // round, one failure would skip the rest.
    if (!oblOut.empty())
        ok = write(oblOut, SessionLog::ToOpenBoardLog(sessions)) && ok;
    if (!lamOut.empty())
        ok = write(lamOut, Lam(sessions)) && ok;
    return ok ? 0 : 2;
}

} // namespace QEL
