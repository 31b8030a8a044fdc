#pragma once

#include "model/SessionLog.h"

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace QEL
{

// The therapist's view of the session logs: for each conversation and week the sessions, the
// first-try rate of its questions, the median time per card, the hints shown and the input methods;
// the first-try rate over time; the questions answered wrong most often. Written as one
// self-contained HTML page (inline SVG, no script), and the logs exported as one open board log
// document or in the Language Activity Monitor's line format. `qel-content report`.
class SessionReport
{
public:
    struct Week
    {
        std::string board;
        std::string week; // the Monday that starts it, "YYYY-MM-DD" (UTC)
        int sessions = 0;
        int questions = 0; // tallies
        int firstTry = 0;  // of them answered right at the first try
        int cards = 0;
        int hints = 0;                     // cards whose slot hint showed before they were placed
        double median = -1;                // seconds from the sentence shown to each card; -1 without cards
        std::map<std::string, int> inputs; // input method -> cards placed so
    };
    struct Question
    {
        std::string board;
        std::string text; // the right answer
        int asked = 0;
        int wrong = 0; // not right at the first try
    };
    struct Point
    {
        double time; // the session's start
        double rate; // its first-try rate, 0..1
    };

    // `since`: sessions that started before it are left out.
    static SessionReport Build(const std::vector<LogSession>& sessions, std::optional<double> since = {});

    std::string Html() const;
    // One line per card: "HH:MM:SS SME "label"", with a CTL date line at each new day (UTC).
    static std::string Lam(const std::vector<LogSession>& sessions);

    // The command: reads the profile folder's logs, writes the page to `htmlOut` (default
    // PROFILE_DIR/report.html) and the exports asked for. 0 done, 2 a bad argument or a file that
    // cannot be written.
    static int Run(const std::string& profileDir, const std::string& since, std::string htmlOut,
                   const std::string& oblOut, const std::string& lamOut, std::ostream& out,
                   std::ostream& err);

    std::vector<Week> weeks;                         // by conversation, then week
    std::vector<Question> questions;                 // most often wrong first
    std::map<std::string, std::vector<Point>> trend; // conversation -> sessions with questions
    int sessionCount = 0;
    double first = 0, last = 0; // start of the first and the last session
};

} // namespace QEL
