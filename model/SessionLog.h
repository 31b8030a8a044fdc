#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace QEL
{

// One event of a played conversation, in the open board log vocabulary: a `button` for each attached
// card, an `action` ":backspace" for each card taken back, an `utterance` for each sent sentence, and
// a question's tally (no type, `correct` set) as assessment sessions mark an answer. The `ext_qel_`
// members are ours.
struct LogEvent
{
    std::string id;
    std::string type; // "button", "action", "utterance", or "" for a question's tally
    double time = 0;  // seconds since 1970-01-01 UTC
    // A button.
    std::string label;
    std::string buttonId; // the symbol id
    std::string boardId;  // the conversation's name
    bool spoken = true;
    std::string action; // an action's name: ":backspace"
    // An utterance's text; a tally's question (the correct option's text).
    std::string text;
    std::optional<bool> correct; // a tally: answered right at the first try
    // Ours.
    std::string side;    // "Left" or "Right"
    std::string input;   // "drag", "tap", "keys" or "scan"
    double seconds = -1; // from the sentence being shown to the card; -1 unknown
    int wrong = 0;       // wrong cards released before this one
    bool hint = false;   // a card's slot hint, or the swipe hint of an utterance, showed first
};

// One conversation played (never a picker), from its start to its end.
struct LogSession
{
    std::string id;
    std::string board; // the conversation's name
    double started = 0;
    std::optional<double> ended; // missing when the process died before the end
    bool anonymized = false;
    bool reward = false; // the scratch card was offered at the end
    std::vector<LogEvent> events;
};

// The session log as the device keeps it: one JSON object a line in PROFILE_DIR/logs/YYYY-MM.jsonl (a
// session's start, each event with its session id, the session's end), appended and flushed as the
// game goes, so that nothing written is ever rewritten; and the standard document it is exported as.
class SessionLog
{
public:
    static constexpr const char* Format = "open-board-log-0.1";
    static constexpr const char* Folder = "logs";
    // Years of daily play are a few megabytes a month: anything this large is not a log of ours.
    static constexpr std::uint64_t MaxFileBytes = 256u << 20;

    static std::string StartLine(const LogSession& session);
    static std::string EventLine(const std::string& sessionId, const LogEvent& event);
    static std::string EndLine(const LogSession& session);

    // The sessions of the lines in `text`, in order of their start. A line that is not a whole JSON
    // object of ours (a torn last line of a killed process, say) is skipped with a warning naming
    // `file` and the line number.
    static std::vector<LogSession> Parse(std::string_view text, std::string_view file,
                                         std::vector<std::string>* warnings);
    // Every PROFILE_DIR/logs/*.jsonl, in name order (so by month); a missing folder holds no sessions.
    // One that is not a regular file of at most MaxFileBytes is skipped with a warning.
    static std::vector<LogSession> Read(const std::string& profileFolder, std::vector<std::string>* warnings);
    // One open board log document of `sessions`.
    static std::string ToOpenBoardLog(const std::vector<LogSession>& sessions);

    // "2026-12-26T02:35:23.120+00:00" for `time` in seconds since 1970 (UTC, milliseconds).
    static std::string FormatTime(double time);
    // Reads FormatTime's form, any offset, and a date alone (midnight UTC); nullopt when it is neither.
    static std::optional<double> ParseTime(std::string_view text);
    // The file a session started at `time` is appended to: "YYYY-MM.jsonl".
    static std::string FileNameFor(double time);
};

} // namespace QEL
