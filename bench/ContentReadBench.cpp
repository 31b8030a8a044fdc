// Reads a generated conversations file of about 25 MB into the content records: first in a fresh
// process, as the game and the checker read it once at start-up, against simdjson's parse and a walk
// of every string of the same text on one thread (the floor), with the CPU time of both, the time to
// free the records and the bytes they hold; then warm, the parser and its buffers reused; then the cost
// of freeing warm-read records; and with a reader on nlohmann-json that follows the same rules.
#include "bench/GeneratedContent.h"

#include "model/ContentReader.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <simdjson.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <malloc.h>
#include <new>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

// Every allocation goes through these, so that a child can count the bytes the records hold (as the
// heap gives them out: what malloc_usable_size says, not what was asked for).
std::atomic<bool> g_counting{false};
std::atomic<std::int64_t> g_liveBytes{0};

void* operator new(std::size_t size)
{
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr)
        throw std::bad_alloc();
    if (g_counting.load(std::memory_order_relaxed))
        g_liveBytes.fetch_add(static_cast<std::int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
    return p;
}

void operator delete(void* p) noexcept
{
    if (p != nullptr && g_counting.load(std::memory_order_relaxed))
        g_liveBytes.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    operator delete(p);
}

namespace
{

using QEL::Content;
using QEL::Conversation;
using QEL::Phrase;
using QEL::Sentence;

const std::string& File()
{
    static const std::string file = GeneratedConversations(SIZE_MAX, 24u << 20, true);
    return file;
}

// The baseline: the same records and member rules on nlohmann-json.
class NlohmannReader
{
public:
    using json = nlohmann::json;

    template <size_t N>
    static std::array<const json*, N> Match(const json& o, const std::array<const char*, N>& names)
    {
        std::array<const json*, N> exact{}, loose{};
        for (auto it = o.begin(); it != o.end(); ++it)
        {
            for (size_t f = 0; f < N; ++f)
            {
                if (it.key() == names[f])
                {
                    exact[f] = &it.value();
                    break;
                }
                if (strcasecmp(it.key().c_str(), names[f]) == 0)
                {
                    loose[f] = &it.value();
                    break;
                }
            }
        }
        for (size_t f = 0; f < N; ++f)
            if (!exact[f])
                exact[f] = loose[f];
        return exact;
    }

    static std::optional<std::string> Str(const json* v)
    {
        if (!v || v->is_null())
            return std::nullopt;
        return v->get<std::string>();
    }

    static Phrase ReadPhrase(const json& o)
    {
        auto m = Match<6>(o, {"text", "symbolId", "type", "correct", "choices", "multipleChoice"});
        Phrase p;
        p.text = Str(m[0]);
        p.symbolId = Str(m[1]);
        p.type = Str(m[2]);
        if (m[3] && !m[3]->is_null())
            p.correct = m[3]->get<bool>();
        auto list = [](const json* v) -> std::optional<std::vector<Phrase>> {
            if (!v || v->is_null())
                return std::nullopt;
            std::vector<Phrase> items;
            for (const json& e : *v)
                items.push_back(ReadPhrase(e));
            return items;
        };
        p.choices = list(m[4]);
        p.multipleChoice = list(m[5]);
        return p;
    }

    static QEL::JsonValue Copy(const json& v)
    {
        if (v.is_object())
        {
            auto o = QEL::JsonValue::Object();
            for (auto it = v.begin(); it != v.end(); ++it)
                o.AddMember(it.key(), Copy(it.value()));
            return o;
        }
        if (v.is_number_integer())
            return QEL::JsonValue::Int64(v.get<int64_t>());
        if (v.is_string())
            return QEL::JsonValue::String(v.get<std::string>());
        return QEL::JsonValue::Null();
    }

    static std::vector<std::shared_ptr<Conversation>> Read(const std::string& text)
    {
        json root = json::parse(text);
        std::vector<std::shared_ptr<Conversation>> all;
        for (const json& co : root)
        {
            auto m = Match<7>(
                co, {"name", "ownerId", "imageUri", "categories", "vocabulary", "dialogue", "level"});
            auto c = std::make_shared<Conversation>();
            c->name = Str(m[0]);
            c->ownerId = Str(m[1]);
            c->imageUri = Str(m[2]);
            if (m[3] && !m[3]->is_null())
                c->categories = m[3]->get<std::vector<std::string>>();
            for (auto it = m[4]->begin(); it != m[4]->end(); ++it)
            {
                auto sm = Match<2>(it.value(), {"symbolUri", "symbolId"});
                QEL::Symbol symbol;
                symbol.symbolUri = Str(sm[0]);
                symbol.symbolId = Str(sm[1]);
                c->vocabulary.Set(it.key(), std::move(symbol));
            }
            for (const json& so : *m[5])
            {
                auto sm = Match<3>(so, {"sentence", "next", "opinion"});
                Sentence s;
                for (const json& p : *sm[0])
                    s.sentence.push_back(ReadPhrase(p));
                if (sm[1] && sm[1]->is_number_integer())
                    s.next = QEL::NextValue::Integer(sm[1]->get<int64_t>());
                else if (sm[1] && sm[1]->is_object())
                    s.next = QEL::NextValue::Object(std::make_shared<const QEL::JsonValue>(Copy(*sm[1])));
                if (sm[2] && !sm[2]->is_null())
                    s.opinion = sm[2]->get<bool>();
                c->dialogue.push_back(std::move(s));
            }
            c->level = Str(m[6]);
            all.push_back(std::move(c));
        }
        return all;
    }
};

// Reads the file with `read` in every iteration; freeing the records is not part of reading them. In
// real time: the reader reads a large file on several threads.
template <typename Read> void MeasureReading(benchmark::State& state, Read read)
{
    const std::string& file = File();
    size_t count = 0;
    for (auto _ : state)
    {
        auto all = read(file);
        count = all.size();
        benchmark::DoNotOptimize(all);
        state.PauseTiming();
        all.clear();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
    state.counters["conversations"] = static_cast<double>(count);
    state.counters["MB"] = static_cast<double>(file.size()) / 1e6;
    state.counters["MB/s"] = benchmark::Counter(static_cast<double>(state.iterations() * file.size()) / 1e6,
                                                benchmark::Counter::kIsRate);
}

// What one fresh child measured: wall and CPU time of the work (CPU of every thread of the process),
// wall time of freeing what it made, and the bytes it left allocated.
struct ChildFigures
{
    std::int64_t wallNs = 0;
    std::int64_t cpuNs = 0;
    std::int64_t freeNs = 0;
    std::int64_t liveBytes = 0;
};

std::int64_t ProcessCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// Runs `work` once in a forked child, which has warmed nothing: the parser, its buffers and the heap
// are all new to it, as in a fresh run of the game. `work` returns what it made; the child frees it.
// With `count` the child counts the bytes allocated and not yet freed when the work is done (the
// counting itself costs time, so those runs are not timed).
template <typename Work> std::optional<ChildFigures> InFreshChild(Work work, bool count)
{
    int fds[2];
    if (pipe(fds) != 0)
        return std::nullopt;
    const pid_t child = fork();
    if (child == 0)
    {
        using Clock = std::chrono::steady_clock;
        ChildFigures f;
        g_counting = count;
        const std::int64_t liveBefore = g_liveBytes.load();
        const std::int64_t cpu = ProcessCpuNs();
        const auto start = Clock::now();
        auto made = work();
        const auto done = Clock::now();
        f.cpuNs = ProcessCpuNs() - cpu;
        f.liveBytes = g_liveBytes.load() - liveBefore;
        benchmark::DoNotOptimize(made);
        made = {};
        const auto freed = Clock::now();
        f.wallNs = std::chrono::nanoseconds(done - start).count();
        f.freeNs = std::chrono::nanoseconds(freed - done).count();
        const bool ok = write(fds[1], &f, sizeof f) == static_cast<ssize_t>(sizeof f);
        _exit(ok ? 0 : 1);
    }
    close(fds[1]);
    ChildFigures f;
    const bool ok = child > 0 && read(fds[0], &f, sizeof f) == static_cast<ssize_t>(sizeof f);
    close(fds[0]);
    int status = 0;
    if (child > 0)
        waitpid(child, &status, 0);
    if (!ok || status != 0)
        return std::nullopt;
    return f;
}

// The floor a read is measured against: simdjson's DOM parse of the same text on one thread, and a
// walk that touches every string and member name of it.
size_t WalkStrings(simdjson::dom::element e)
{
    switch (e.type())
    {
    case simdjson::dom::element_type::STRING: {
        std::string_view s = e.get_string().value_unsafe();
        return s.size() + (s.empty() ? 0 : static_cast<unsigned char>(s[0]));
    }
    case simdjson::dom::element_type::ARRAY: {
        size_t sum = 0;
        const simdjson::dom::array items = e.get_array().value_unsafe();
        for (simdjson::dom::element item : items)
            sum += WalkStrings(item);
        return sum;
    }
    case simdjson::dom::element_type::OBJECT: {
        size_t sum = 0;
        const simdjson::dom::object members = e.get_object().value_unsafe();
        for (simdjson::dom::key_value_pair member : members)
            sum += member.key.size() + WalkStrings(member.value);
        return sum;
    }
    default:
        return 1;
    }
}

size_t ParseAndWalk(simdjson::dom::parser& parser, const std::string& file)
{
    simdjson::dom::element root;
    if (parser.parse(file.data(), file.size(), true).get(root))
        return 0;
    return WalkStrings(root);
}

// Each iteration reads the file once in a fresh child, and parses and walks it once in another (the
// floor), one after the other, so that both meet the same load. A last, untimed child counts the
// bytes the records hold. Registered first, so that the parent has read nothing that a child would
// inherit.
void BM_ReadConversationsFresh(benchmark::State& state)
{
    const std::string& file = File();
    auto readFile = [&] { return QEL::ContentReader::ParseConversations(file, "convs.json", true); };
    auto floor = [&] {
        auto parser = std::make_unique<simdjson::dom::parser>();
        benchmark::DoNotOptimize(ParseAndWalk(*parser, file));
        return parser;
    };
    double cpu = 0, floorCpu = 0, floorWall = 0, freeSeconds = 0;
    for (auto _ : state)
    {
        auto f = InFreshChild(readFile, false);
        auto base = InFreshChild(floor, false);
        if (!f || !base)
        {
            state.SkipWithError("a reading child failed");
            break;
        }
        state.SetIterationTime(static_cast<double>(f->wallNs) / 1e9);
        cpu += static_cast<double>(f->cpuNs) / 1e6;
        floorCpu += static_cast<double>(base->cpuNs) / 1e6;
        floorWall += static_cast<double>(base->wallNs) / 1e6;
        freeSeconds += static_cast<double>(f->freeNs) / 1e9;
    }
    const auto counted = InFreshChild(readFile, true);
    const auto n = static_cast<double>(state.iterations());
    if (n == 0 || !counted)
        return;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
    state.counters["MB/s"] =
        benchmark::Counter(n * static_cast<double>(file.size()) / 1e6, benchmark::Counter::kIsRate);
    state.counters["cpu_ms"] = cpu / n;
    state.counters["floor_cpu_ms"] = floorCpu / n;
    state.counters["floor_ms"] = floorWall / n;
    state.counters["cpu_x_floor"] = cpu / floorCpu;
    state.counters["free_ms"] = freeSeconds / n * 1e3;
    state.counters["records_MB"] = static_cast<double>(counted->liveBytes) / 1e6;
    state.counters["records_x_file"] =
        static_cast<double>(counted->liveBytes) / static_cast<double>(file.size());
}
BENCHMARK(BM_ReadConversationsFresh)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

// The floor warm: one parser reused, as the reader reuses its buffers.
void BM_SimdjsonParseAndWalk(benchmark::State& state)
{
    const std::string& file = File();
    simdjson::dom::parser parser;
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseAndWalk(parser, file));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_SimdjsonParseAndWalk)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ReadConversations(benchmark::State& state)
{
    MeasureReading(state, [](const std::string& file) {
        return QEL::ContentReader::ParseConversations(file, "convs.json", true);
    });
}
BENCHMARK(BM_ReadConversations)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// Freeing warm-read records, which the game does when it drops a file's conversations.
void BM_FreeConversations(benchmark::State& state)
{
    const std::string& file = File();
    for (auto _ : state)
    {
        state.PauseTiming();
        auto all = QEL::ContentReader::ParseConversations(file, "convs.json", true);
        state.ResumeTiming();
        all.clear();
        benchmark::DoNotOptimize(all);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_FreeConversations)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void BM_ReadConversationsNlohmann(benchmark::State& state)
{
    MeasureReading(state, [](const std::string& file) { return NlohmannReader::Read(file); });
}
BENCHMARK(BM_ReadConversationsNlohmann)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
