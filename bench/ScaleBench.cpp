// How the programs grow with their input, at two sizes each, so that the growth shows:
//
//   TopicTree/read/N and TopicTree/check/N: a generated topic tree of N entries (half of them topics,
//   eight under each, each topic with a conversation) read, and checked as `qel-content check` does;
//   the check should stay within a small multiple of the read.
//   Memory/check/MB, Memory/game/MB, Memory/report/MB/FILE_MB: the release programs run as children on a
//   generated convs.json (or logs/) of about MB megabytes, their peak resident set read from wait4();
//   the counter `x_input` is the peak over the input's size.
#include "bench/GeneratedContent.h"
#include "check/ContentChecker.h"

#include "model/ContentReader.h"
#include "model/SessionLog.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// Both selectors have an empty vocabulary and a single empty sentence. Folder writes them
// unchanged for every size, so this file adds nothing to the growth.
const char* const Selectors =
    R"([{"vocabulary": {}, "dialogue": [{"sentence": []}]}, {"vocabulary": {}, "dialogue": [{"sentence": []}]}])";

// Builds one JSON object by plain concatenation, without escaping: the arguments must hold no
// quotes or backslashes. An empty id leaves the "id" key out altogether, which is how the
// conversations are written.
std::string Entry(const std::string& name, const std::string& type, const std::string& id,
                  const std::string& parent)
{
    return R"({"name": ")" + name + R"(", "type": ")" + type + "\"" +
           (id.empty() ? "" : R"(, "id": ")" + id + "\"") + R"(, "parents": [")" + parent +
           R"("], "image": "https://pictures.example/s/)" + type + R"(.png"})";
}

// Half the entries, rounded down, are topics and the rest conversations: 50000 gives 25000 of
// each. Topic 0 is written before the loops, so even a count below 2 yields valid JSON with a
// root.
std::string TopicTree(size_t entries)
{
    const size_t topics = entries / 2;
    std::string out = "[" + Entry("Topic 0", "topic", "t0", "QEL");
    // Topics 1 to 8 hang from t0, 9 to 16 from t1, and so on. (i - 1) / 8 is below i, so a parent
    // stands before its children in the text.
    for (size_t i = 1; i < topics; ++i)
        out += ",\n" + Entry("Topic " + std::to_string(i), "topic", "t" + std::to_string(i),
                             "t" + std::to_string((i - 1) / 8));
    // The conversations share one name and have no id; their parent alone tells them apart.
    for (size_t i = 0; i < topics; ++i)
        out += ",\n" + Entry("Conversation 0", "conversation", "", "t" + std::to_string(i));
    return out + "]";
}

// Owns a temporary content folder, complete with small default files, until the end of the scope.
// A benchmark then replaces the one file whose size it varies. Copying is disabled because two
// owners would delete the same directory.
class Folder
{
public:
    Folder()
    {
        // mkdtemp overwrites the six X's in place, so it needs a writable string; the unique name
        // keeps concurrent runs apart.
        std::string pattern = (fs::temp_directory_path() / "qel-scale-bench-XXXXXX").string();
        _path = mkdtemp(pattern.data());
        fs::create_directories(_path / "content");
        Write("convselectors.json", Selectors);
        Write("convs.json", GeneratedConversations(1, SIZE_MAX, false));
        // The conversation's parent must match the topic's id, "talk". This tree stays at two
        // entries while the memory benchmarks enlarge other files.
        Write("topicsandconvs.json", Entry("Talk", "topic", "talk", "QEL").insert(0, "[") + "," +
                                         Entry("Conversation 0", "conversation", "", "talk") + "]");
    }
    ~Folder() { fs::remove_all(_path); }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    // Opening truncates, so writing a name again replaces the default file. The temporary stream
    // closes at the end of the statement, which flushes the text before a checker or child process
    // opens it.
    void Write(const std::string& file, const std::string& text) const
    {
        std::ofstream(_path / "content" / file, std::ios::binary) << text;
    }
    fs::path Path() const { return _path; }

private:
    fs::path _path;
};

// Parses from a string built outside the timed loop, so neither generating the tree nor disk
// access is counted.
void TopicTreeRead(benchmark::State& state)
{
    const std::string text = TopicTree(static_cast<size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            QEL::ContentReader::ParseTopics(text, "topicsandconvs.json", nullptr).size());
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(TopicTreeRead)->Name("TopicTree/read")->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);

void TopicTreeCheck(benchmark::State& state)
{
    Folder folder;
    folder.Write("topicsandconvs.json", TopicTree(static_cast<size_t>(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(QEL::ContentChecker::Check(folder.Path().string()).Problems().size());
}
// The fixed count replaces the library's own choice of iterations, which depends on elapsed time.
BENCHMARK(TopicTreeCheck)
    ->Name("TopicTree/check")
    ->Arg(50000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The child's peak resident set in bytes, or -1 when it could not run.
double PeakOfChild(const std::vector<std::string>& args)
{
    const pid_t pid = fork();
    if (pid == 0)
    {
        // execv wants a null-terminated array of mutable pointers. They point into args, which
        // stays alive until the program image is replaced; args[0] must be a path, as PATH is not
        // searched.
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        execv(argv[0], argv.data());
        // Reached when execv fails. _exit skips the exit handlers and stdio buffers copied from
        // the parent, and 127 is the code the parent reads as "could not run".
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    // The pid test comes first because wait4(-1) would wait for any child. Death by a signal also
    // gives -1, but other non-zero exit codes still count as a measurement.
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) == 127)
        return -1;
    // Linux gives ru_maxrss in kilobytes.
    return static_cast<double>(usage.ru_maxrss) * 1024.0;
}

// Both sizes are in bytes and shown in decimal megabytes, so an argument of 32, which is 32 << 20
// bytes, appears as an input_MB of about 33.6.
void Report(benchmark::State& state, double peak, double input)
{
    state.counters["input_MB"] = input / 1e6;
    state.counters["peak_MB"] = peak / 1e6;
    state.counters["x_input"] = peak / input;
}

void MemoryCheck(benchmark::State& state)
{
    Folder folder;
    const std::string convs =
        GeneratedConversations(SIZE_MAX, static_cast<size_t>(state.range(0)) << 20, true);
    folder.Write("convs.json", convs);
    double peak = 0;
    for (auto _ : state)
        peak = PeakOfChild({QEL_CONTENT_PROGRAM, "check", folder.Path().string()});
    Report(state, peak, static_cast<double>(convs.size()));
}
BENCHMARK(MemoryCheck)->Name("Memory/check")->Arg(32)->Arg(128)->Unit(benchmark::kMillisecond)->Iterations(1);

// The game's start: the records read and the start-up check in, two seconds of headless play.
void MemoryGame(benchmark::State& state)
{
    Folder folder;
    const std::string convs =
        GeneratedConversations(SIZE_MAX, static_cast<size_t>(state.range(0)) << 20, true);
    folder.Write("convs.json", convs);
    // The final 0 keeps a value already set in the environment. The child inherits these variables
    // through execv.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    double peak = 0;
    for (auto _ : state)
        peak = PeakOfChild({QEL_BINARY, "--headless", "--data", folder.Path().string(), "--seconds", "2"});
    Report(state, peak, static_cast<double>(convs.size()));
}
BENCHMARK(MemoryGame)->Name("Memory/game")->Arg(32)->Arg(128)->Unit(benchmark::kMillisecond)->Iterations(1);

// Depends on n alone, so runs are repeatable. Sessions start 600 seconds apart and last 100, so
// they do not overlap; the last of the 30 events falls at 87 seconds.
QEL::LogSession Session(int n)
{
    QEL::LogSession s;
    s.id = "s" + std::to_string(n);
    s.board = "Fruit " + std::to_string(n % 7);
    s.started = 1798243200.0 + n * 600.0;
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
        s.events.push_back(e);
    }
    s.ended = s.started + 100;
    return s;
}

void MemoryReport(benchmark::State& state)
{
    Folder folder;
    const size_t bytes = static_cast<size_t>(state.range(0)) << 20;
    fs::create_directories(folder.Path() / QEL::SessionLog::Folder);
    size_t written = 0;
    // Logs of about range(1) MB each (a month's file of a device that plays all day is large).
    const size_t fileBytes = static_cast<size_t>(state.range(1)) << 20;
    // n runs on across files, keeping session ids unique, and a session is not split between
    // files. A file may therefore pass its limit by part of a session: {32, 8} gives four files,
    // {32, 32} one.
    for (int file = 0, n = 0; written < bytes; ++file)
    {
        std::string text;
        while (text.size() < fileBytes && written + text.size() < bytes)
        {
            const QEL::LogSession s = Session(n++);
            text += QEL::SessionLog::StartLine(s) + "\n";
            for (const QEL::LogEvent& e : s.events)
                text += QEL::SessionLog::EventLine(s.id, e) + "\n";
            text += QEL::SessionLog::EndLine(s) + "\n";
        }
        std::ofstream(folder.Path() / QEL::SessionLog::Folder / ("log-" + std::to_string(file) + ".jsonl"),
                      std::ios::binary)
            << text;
        written += text.size();
    }
    double peak = 0;
    // The report is written inside the temporary folder, so it is deleted together with the logs.
    for (auto _ : state)
        peak = PeakOfChild({QEL_CONTENT_PROGRAM, "report", folder.Path().string(), "--out",
                            (folder.Path() / "report.html").string()});
    Report(state, peak, static_cast<double>(written));
}
// The first two pairs vary the total at a fixed file size; the last two put the same totals into a
// single file, which shows whether the peak follows the total or the largest file.
BENCHMARK(MemoryReport)
    ->Name("Memory/report")
    ->Args({32, 8})
    ->Args({128, 8})
    ->Args({32, 32})
    ->Args({128, 128})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

BENCHMARK_MAIN();
