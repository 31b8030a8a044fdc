// The session log's costs: one line appended by the game as it would be (open for appending, one write,
// close) and the report's read and figures over a year of daily play.
#include "check/SessionReport.h"

#include "model/SessionLog.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{

// Sessions start 86400 / 3 = 28800 seconds apart, three a day, so 1095 of them span 365 days.
QEL::LogSession MakeSession(int n)
{
    QEL::LogSession s;
    s.id = "s" + std::to_string(n);
    s.board = "Fruit " + std::to_string(n % 7);
    s.started = 1798243200.0 + n * 86400.0 / 3;
    for (int i = 0; i < 30; ++i)
    {
        QEL::LogEvent e;
        e.id = s.id + ":" + std::to_string(i);
        e.type = i % 5 == 4 ? "utterance" : "button";
        e.time = s.started + i * 3;
        e.label = "card " + std::to_string(i);
        e.buttonId = "symbol" + std::to_string(i);
        e.boardId = s.board;
        e.text = "a sentence of some words";
        e.side = i % 2 ? "Right" : "Left";
        e.input = "drag";
        e.seconds = 1.5 + i % 4;
        // Events 3, 13 and 23 lose their type and carry a correct flag instead: true for 3 and 23,
        // false for 13. That leaves 21 buttons and 6 utterances.
        if (i % 10 == 3)
        {
            e.type.clear();
            e.correct = i % 20 == 3;
        }
        s.events.push_back(e);
    }
    s.ended = s.started + 100;
    return s;
}

void AppendOneLine(benchmark::State& state)
{
    // The file grows by one line per iteration and is removed after the loop.
    const std::string path = (std::filesystem::temp_directory_path() / "qel-bench-log.jsonl").string();
    const QEL::LogSession s = MakeSession(1);
    for (auto _ : state)
    {
        // Formatting the line is timed along with the file calls.
        const std::string line = QEL::SessionLog::EventLine(s.id, s.events[0]) + "\n";
        const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        benchmark::DoNotOptimize(::write(fd, line.data(), line.size()));
        ::close(fd);
    }
    std::filesystem::remove(path);
}
BENCHMARK(AppendOneLine);

// A year of three sessions a day: about 1,100 sessions of 30 events.
void ReadAndReportAYear(benchmark::State& state)
{
    // The log text is built before the timed loop, which then covers parsing, the figures and the
    // HTML.
    std::string text;
    for (int n = 0; n < 1095; ++n)
    {
        const QEL::LogSession s = MakeSession(n);
        text += QEL::SessionLog::StartLine(s) + "\n";
        for (const QEL::LogEvent& e : s.events)
            text += QEL::SessionLog::EventLine(s.id, e) + "\n";
        text += QEL::SessionLog::EndLine(s) + "\n";
    }
    for (auto _ : state)
    {
        const std::vector<QEL::LogSession> sessions = QEL::SessionLog::Parse(text, "year.jsonl", nullptr);
        benchmark::DoNotOptimize(QEL::SessionReport::Build(sessions).Html().size());
    }
    // Total bytes are the text's size times the iterations, from which the library derives a
    // throughput.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(ReadAndReportAYear)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
