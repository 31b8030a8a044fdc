/*
 * Writes a game's session logs as JSON lines, reads them back into sessions, and gathers those
 * sessions into one JSON document. The writers and the line reader have to agree on member names:
 * what StartLine, EventLine and EndLine put out is what SessionLines looks for. Both Parse and
 * Read feed SessionLines a line at a time; it joins events and ends to the session whose start
 * line came earlier. A bad line costs only itself and a warning, while a file that cannot be read
 * whole is left out entirely. Times are seconds since 1970 in UTC, turned to and from text by
 * FormatTime and ParseTime.
 */
#include "model/SessionLog.h"

#include "platform/base/FileAccess.h"
#include "platform/base/JsonText.h"

#include <simdjson.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>

namespace QEL
{

namespace
{

using simdjson::dom::element;

void Quote(std::string& out, std::string_view s)
{
    out += '"';
    out += Platform::JsonText::Escape(s);
    out += '"';
}

// Appends `"key":value` members to one JSON object, with the comma between them.
class Members
{
public:
    // Opens the object at once and keeps a reference to the string, so the string must outlive
    // this and Close must be called once after the last member. Several can write to one string in
    // turn, as the elements of an array do.
    explicit Members(std::string& out) : _out(out) { _out += '{'; }
    Members& Text(std::string_view key, std::string_view value)
    {
        Key(key);
        Quote(_out, value);
        return *this;
    }
    Members& Flag(std::string_view key, bool value)
    {
        Key(key);
        _out += value ? "true" : "false";
        return *this;
    }
    Members& Number(std::string_view key, double value)
    {
        Key(key);
        char buf[32];
        // Three decimals: 1.23456 is written as 1.235.
        std::snprintf(buf, sizeof buf, "%.3f", value);
        _out += buf;
        return *this;
    }
    Members& Whole(std::string_view key, long long value)
    {
        Key(key);
        _out += std::to_string(value);
        return *this;
    }
    // `raw` is JSON already.
    Members& Raw(std::string_view key, std::string_view raw)
    {
        Key(key);
        _out += raw;
        return *this;
    }
    void Close() { _out += '}'; }

private:
    // Each member goes through here, which is what keeps the commas right: one before every key
    // but the first.
    void Key(std::string_view key)
    {
        if (!_first)
            _out += ',';
        _first = false;
        Quote(_out, key);
        _out += ':';
    }
    std::string& _out;
    bool _first = true;
};

// The type decides the members. An event with an empty type is a question's tally: it gets
// "correct" and the question's text but no "type", and "correct" is written even when unset
// because the reader accepts an event without a known type only if that member is there.
void EventMembers(Members& m, const LogEvent& e)
{
    m.Text("id", e.id).Text("timestamp", SessionLog::FormatTime(e.time));
    if (e.type == "button")
        m.Text("type", "button")
            .Text("label", e.label)
            .Text("button_id", e.buttonId)
            .Text("board_id", e.boardId)
            .Flag("spoken", e.spoken);
    else if (e.type == "utterance")
        m.Text("type", "utterance").Text("text", e.text);
    else if (e.type == "action")
        m.Text("type", "action").Text("action", e.action);
    else
        m.Flag("correct", e.correct.value_or(false)).Text("ext_qel_question", e.text);
    if (!e.side.empty())
        m.Text("ext_qel_side", e.side);
    if (!e.input.empty())
        m.Text("ext_qel_input", e.input);
    if (e.type == "button")
    {
        // A negative value means no time was taken; the member is left out and reads back as -1.
        if (e.seconds >= 0)
            m.Number("ext_qel_seconds", e.seconds);
        m.Whole("ext_qel_wrong_before", e.wrong);
    }
    if (!e.type.empty())
        m.Flag("ext_qel_hint", e.hint);
}

// Days from 1970-01-01 to a date. Years are counted from March, so that the leap day comes last,
// in eras of 400 years or 146097 days. For 1970-01-01 the year becomes 1969, era 4, year 369 of
// the era, day 306 of that year and day 135080 of the era; 4 * 146097 + 135080 - 719468 = 0.
long long DaysFromCivil(long long y, unsigned m, unsigned d)
{
    y -= m <= 2;
    // Division truncates toward zero, so a negative year is moved down first to land in the era
    // below.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Numbers the months from March as 0 to February as 11. Adding -3 to an unsigned month wraps
    // round to the right result, since it happens only for months above 2.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// The inverse of DaysFromCivil. Day 0 becomes 719468, which is era 4, day 135080, year 369 and day
// 306; month 10 counted from March is January, and the year goes up by one for January and
// February, giving 1970-01-01.
void CivilFromDays(long long z, int& y, unsigned& m, unsigned& d)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (m <= 2));
}

// Empty both when the member is absent and when it is not a string. The view points into the
// parser's buffers, so it holds only until the next line is parsed.
std::string_view Str(const element& o, const char* key)
{
    std::string_view s;
    if (o[key].get(s) != simdjson::SUCCESS)
        return {};
    return s;
}

bool Bool(const element& o, const char* key, bool fallback)
{
    bool b = fallback;
    if (o[key].get(b) != simdjson::SUCCESS)
        return fallback;
    return b;
}

double Num(const element& o, const char* key, double fallback)
{
    double d = fallback;
    if (o[key].get(d) == simdjson::SUCCESS)
        return d;
    int64_t i = 0;
    if (o[key].get(i) == simdjson::SUCCESS)
        return static_cast<double>(i);
    return fallback;
}

} // namespace

std::string SessionLog::FormatTime(double time)
{
    // Rounded to whole milliseconds before being split, so that a carry reaches the larger units:
    // 59.9996 becomes 00:01:00.000, not a second of 60.
    const double ms = std::floor(time * 1000.0 + 0.5);
    const long long totalMs = static_cast<long long>(ms);
    long long secs = totalMs / 1000;
    long long milli = totalMs % 1000;
    // Before 1970 the remainders come out negative, so each borrows one from the unit above. For
    // -0.5 the 0 seconds and -500 ms become -1 and 500, then the day -1 and 86399 seconds:
    // 1969-12-31T23:59:59.500.
    if (milli < 0)
    {
        milli += 1000;
        --secs;
    }
    long long days = secs / 86400;
    long long rest = secs % 86400;
    if (rest < 0)
    {
        rest += 86400;
        --days;
    }
    int y = 0;
    unsigned m = 0, d = 0;
    CivilFromDays(days, y, m, d);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02lld:%02lld:%02lld.%03lld+00:00", y, m, d, rest / 3600,
                  rest / 60 % 60, rest % 60, milli);
    return buf;
}

// Takes a date alone (midnight) or a date and time parted by "T" or a space, with an optional
// fraction and an optional "Z" or offset; without either the time counts as UTC. Anything left
// over at the end makes the whole text invalid.
std::optional<double> SessionLog::ParseTime(std::string_view text)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, n = 0;
    const std::string t(text);
    // The count of characters read forces full-width fields: "2024-1-5" has three numbers but only
    // 8 characters, and is refused.
    if (std::sscanf(t.c_str(), "%4d-%2d-%2d%n", &y, &mo, &d, &n) != 3 || n != 10)
        return std::nullopt;
    if (mo < 1 || mo > 12 || d < 1 || d > 31)
        return std::nullopt;
    double frac = 0;
    int offset = 0; // seconds east of UTC
    size_t at = 10;
    if (at < t.size())
    {
        if ((t[at] != 'T' && t[at] != ' ') ||
            std::sscanf(t.c_str() + at + 1, "%2d:%2d:%2d%n", &h, &mi, &s, &n) != 3 || n != 8)
            return std::nullopt;
        // The separator and the eight characters of the time.
        at += 9;
        if (at < t.size() && t[at] == '.')
        {
            size_t end = at + 1;
            double scale = 0.1;
            while (end < t.size() && t[end] >= '0' && t[end] <= '9')
            {
                frac += (t[end] - '0') * scale;
                scale /= 10;
                ++end;
            }
            at = end;
        }
        if (at < t.size() && t[at] == 'Z')
            ++at;
        else if (at < t.size() && (t[at] == '+' || t[at] == '-'))
        {
            int oh = 0, om = 0;
            if (std::sscanf(t.c_str() + at + 1, "%2d:%2d%n", &oh, &om, &n) != 2 || n != 5)
                return std::nullopt;
            // Taken off at the end, since it is the distance east of UTC: 12:00:00+02:00 has an
            // offset of 7200 and means 10:00 UTC.
            offset = (t[at] == '-' ? -1 : 1) * (oh * 3600 + om * 60);
            at += 6;
        }
        if (at != t.size())
            return std::nullopt;
    }
    const long long days = DaysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d));
    return static_cast<double>(days * 86400 + h * 3600 + mi * 60 + s - offset) + frac;
}

// One file for each UTC month, such as "2024-03.jsonl". Read picks files by this extension, and
// sorting the names puts the months in order.
std::string SessionLog::FileNameFor(double time)
{
    return FormatTime(time).substr(0, 7) + ".jsonl";
}

// Like the other two line writers, returns the line without a line break. The reader drops events
// and ends whose session has no start line before them, so this one must be written first.
std::string SessionLog::StartLine(const LogSession& session)
{
    std::string out;
    Members m(out);
    m.Text("record", "start")
        .Text("format", Format)
        .Text("id", session.id)
        .Text("type", "log")
        .Text("started", FormatTime(session.started))
        .Text("board_id", session.board)
        .Flag("anonymized", session.anonymized);
    m.Close();
    return out;
}

std::string SessionLog::EventLine(const std::string& sessionId, const LogEvent& event)
{
    std::string out;
    Members m(out);
    m.Text("record", "event").Text("session_id", sessionId);
    EventMembers(m, event);
    m.Close();
    return out;
}

std::string SessionLog::EndLine(const LogSession& session)
{
    std::string out;
    Members m(out);
    m.Text("record", "end")
        .Text("session_id", session.id)
        .Text("ended", FormatTime(session.ended.value_or(session.started)))
        .Flag("ext_qel_reward", session.reward);
    m.Close();
    return out;
}

namespace
{

// Sessions read a line at a time, so that a log need never be held whole: the report had held every
// log's text and its sessions at once.
class SessionLines
{
public:
    // Keeps only a view of the file name, which must outlive this; `warnings` may be null.
    SessionLines(std::string_view file, std::vector<std::string>* warnings) : _file(file), _warnings(warnings)
    {
    }

    void Line(std::string_view line)
    {
        // Counted before blank lines are dropped, so that warnings give the line's place in the
        // file.
        ++_lineNo;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.find_first_not_of(" \t") == std::string_view::npos)
            return;
        element o;
        if (_parser.parse(line.data(), line.size()).get(o) != simdjson::SUCCESS || !o.is_object())
        {
            Warn("not a whole JSON object (a line cut short when the game stopped?)");
            return;
        }
        const std::string_view record = Str(o, "record");
        // A start line names the session in "id"; the others use "session_id", as an event's "id"
        // is its own.
        const std::string_view id = record == "start" ? Str(o, "id") : Str(o, "session_id");
        if (id.empty())
        {
            Warn("no session id");
            return;
        }
        auto found = _index.find(id);
        if (record == "start")
        {
            std::optional<double> started = SessionLog::ParseTime(Str(o, "started"));
            if (!started)
            {
                Warn("expected a time in \"started\"");
                return;
            }
            // The first start stands, and later lines with this id still go to it.
            if (found != _index.end())
            {
                Warn("a second start of the session \"" + std::string(id) + "\"");
                return;
            }
            LogSession s;
            s.id = id;
            s.board = Str(o, "board_id");
            s.started = *started;
            s.anonymized = Bool(o, "anonymized", false);
            // A position rather than a pointer, as the vector moves its sessions when it grows.
            // Done before the move below, which may empty the id.
            _index.emplace(s.id, _sessions.size());
            _sessions.push_back(std::move(s));
            return;
        }
        if (found == _index.end())
        {
            Warn("the session \"" + std::string(id) + "\" has not started");
            return;
        }
        LogSession& s = _sessions[found->second];
        if (record == "end")
        {
            std::optional<double> ended = SessionLog::ParseTime(Str(o, "ended"));
            if (!ended)
            {
                Warn("expected a time in \"ended\"");
                return;
            }
            // The session stays open to further lines: later events are still added, and a second
            // end replaces the first.
            s.ended = ended;
            s.reward = Bool(o, "ext_qel_reward", false);
            return;
        }
        if (record != "event")
        {
            Warn("expected \"record\" to be \"start\", \"event\" or \"end\"");
            return;
        }
        std::optional<double> time = SessionLog::ParseTime(Str(o, "timestamp"));
        if (!time)
        {
            Warn("expected a time in \"timestamp\"");
            return;
        }
        LogEvent e;
        e.id = Str(o, "id");
        e.type = Str(o, "type");
        e.time = *time;
        e.label = Str(o, "label");
        e.buttonId = Str(o, "button_id");
        e.boardId = Str(o, "board_id");
        e.spoken = Bool(o, "spoken", true);
        e.action = Str(o, "action");
        e.text = e.type == "utterance" ? Str(o, "text") : Str(o, "ext_qel_question");
        // Set only when the member is a boolean, because the check below tells a tally by its
        // presence, not its value.
        bool correct = false;
        if (o["correct"].get(correct) == simdjson::SUCCESS)
            e.correct = correct;
        e.side = Str(o, "ext_qel_side");
        e.input = Str(o, "ext_qel_input");
        e.seconds = Num(o, "ext_qel_seconds", -1);
        e.wrong = static_cast<int>(Num(o, "ext_qel_wrong_before", 0));
        e.hint = Bool(o, "ext_qel_hint", false);
        if (e.type != "button" && e.type != "utterance" && e.type != "action" && !e.correct)
        {
            Warn("an event that is neither a button, an action, an utterance nor a question's tally");
            return;
        }
        s.events.push_back(std::move(e));
    }

    // To be called last: `_index` keeps positions of sessions that are no longer here.
    std::vector<LogSession> Take() { return std::move(_sessions); }

private:
    void Warn(const std::string& what)
    {
        if (_warnings != nullptr)
            _warnings->push_back(std::string(_file) + ":" + std::to_string(_lineNo) + ": " + what +
                                 "; the line is skipped");
    }

    std::string_view _file;
    std::vector<std::string>* _warnings;
    std::vector<LogSession> _sessions;
    std::map<std::string, size_t, std::less<>> _index; // session id -> position in `_sessions`
    simdjson::dom::parser _parser;
    size_t _lineNo = 0;
};

// The sessions of the log at `path`, read in blocks; nothing, with `why`, when it cannot be read whole.
std::optional<std::vector<LogSession>> ReadLog(const std::string& path, std::vector<std::string>* warnings,
                                               std::string& why)
{
    const Platform::FileAccess::Limit limit{SessionLog::MaxFileBytes, "a session log"};
    const Platform::FileAccess::Descriptor fd = Platform::FileAccess::OpenInput(path, limit, why);
    if (!fd)
        return std::nullopt;
    // Its warnings are kept apart until the whole file has been read, as a file read in one go.
    std::vector<std::string> found;
    SessionLines lines(path, warnings != nullptr ? &found : nullptr);
    std::string pending; // the start of a line whose end is not yet read
    std::vector<char> block(1u << 16);
    std::uint64_t total = 0;
    for (;;)
    {
        const ssize_t n = ::read(fd.Get(), block.data(), block.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
        {
            why = std::strerror(errno);
            return std::nullopt;
        }
        if (n == 0)
            break;
        total += static_cast<std::uint64_t>(n);
        // Counted while reading, so that a file still being written to cannot take the reading
        // past the limit.
        if (total > limit.maxBytes)
        {
            why = "it grew past the " + std::to_string(limit.maxBytes) + " bytes " + limit.what + " may have";
            return std::nullopt;
        }
        std::string_view got(block.data(), static_cast<size_t>(n));
        // A line that lies whole in the block is parsed where it is; one that crosses blocks is
        // joined in `pending` first. With "ab" at the end of one block and "cd\nef" in the next,
        // "abcd" is read and "ef" waits.
        for (size_t end; (end = got.find('\n')) != std::string_view::npos; got.remove_prefix(end + 1))
        {
            if (pending.empty())
                lines.Line(got.substr(0, end));
            else
            {
                pending.append(got.substr(0, end));
                lines.Line(pending);
                pending.clear();
            }
        }
        pending.append(got);
    }
    // The last line may lack its line break.
    if (!pending.empty())
        lines.Line(pending);
    if (warnings != nullptr)
        warnings->insert(warnings->end(), std::make_move_iterator(found.begin()),
                         std::make_move_iterator(found.end()));
    return lines.Take();
}

} // namespace

std::vector<LogSession> SessionLog::Parse(std::string_view text, std::string_view file,
                                          std::vector<std::string>* warnings)
{
    SessionLines lines(file, warnings);
    size_t pos = 0;
    while (pos < text.size())
    {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        lines.Line(text.substr(pos, end - pos));
        pos = end + 1;
    }
    return lines.Take();
}

// Each file is read on its own, so a session's events and end count only in the file that holds
// its start. A missing folder gives an empty list without a warning.
std::vector<LogSession> SessionLog::Read(const std::string& profileFolder, std::vector<std::string>* warnings)
{
    namespace fs = std::filesystem;
    std::vector<LogSession> all;
    std::error_code ec;
    const fs::path folder = fs::path(profileFolder) / Folder;
    if (!fs::is_directory(folder, ec))
        return all;
    // Every entry that is named as a log is looked at, so that a pipe, a folder or a device in the
    // folder is said and skipped rather than read (a pipe would hold the report for ever).
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec))
        if (entry.path().extension() == ".jsonl")
            files.push_back(entry.path());
    // A directory lists its entries in no set order; sorted, the warnings and the sessions with
    // equal start times come out the same on each run.
    std::sort(files.begin(), files.end());
    for (const fs::path& path : files)
    {
        std::string why;
        std::optional<std::vector<LogSession>> read = ReadLog(path.string(), warnings, why);
        if (!read)
        {
            if (warnings != nullptr)
                warnings->push_back(path.string() + ": " + why + "; it is skipped");
            continue;
        }
        std::vector<LogSession>& some = *read;
        all.insert(all.end(), std::make_move_iterator(some.begin()), std::make_move_iterator(some.end()));
    }
    std::stable_sort(all.begin(), all.end(),
                     [](const LogSession& a, const LogSession& b) { return a.started < b.started; });
    return all;
}

std::string SessionLog::ToOpenBoardLog(const std::vector<LogSession>& sessions)
{
    // True only when there is at least one session and each one is anonymized.
    bool anonymized = !sessions.empty();
    for (const LogSession& s : sessions)
        anonymized = anonymized && s.anonymized;
    std::string out;
    Members doc(out);
    doc.Text("format", Format).Text("user_id", "qel:player").Text("source", "qel").Text("locale", "en");
    doc.Flag("anonymized", anonymized);
    std::string list = "[";
    for (const LogSession& s : sessions)
    {
        // The list begins with its bracket, so a length above 1 means an element is already there.
        if (list.size() > 1)
            list += ',';
        Members m(list);
        m.Text("id", s.id)
            .Text("type", "log")
            .Text("started", FormatTime(s.started))
            .Text("ended", FormatTime(s.ended.value_or(s.events.empty() ? s.started : s.events.back().time)));
        if (s.anonymized)
            m.Raw("anonymizations", R"(["timestamp_shift","fringe_masking"])");
        m.Text("ext_qel_board_id", s.board)
            .Flag("ext_qel_reward", s.reward)
            .Flag("ext_qel_ended", s.ended.has_value());
        std::string events = "[";
        for (const LogEvent& e : s.events)
        {
            if (events.size() > 1)
                events += ',';
            Members em(events);
            EventMembers(em, e);
            em.Close();
        }
        events += ']';
        m.Raw("events", events);
        m.Close();
    }
    list += ']';
    doc.Raw("sessions", list);
    doc.Close();
    out += '\n';
    return out;
}

} // namespace QEL
