// Reads a generated conversations file of about 24 MB into the content records: first in a fresh
// process, as the game and the checker read it once at start-up; then warm, the parser and its buffers
// reused; then the cost of freeing the records; and with a reader on nlohmann-json that follows the
// same rules, as the baseline.
#include "bench/GeneratedContent.h"

#include "model/ContentReader.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <array>
#include <chrono>
#include <cstdint>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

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

// Each iteration reads the file once in a forked child, which has warmed nothing: the parser, its
// buffers and the heap are all new to it, as in a fresh run of the game. The child reports how long
// reading and then freeing the records took. Registered first, so that the parent has read nothing
// that a child would inherit.
void BM_ReadConversationsFresh(benchmark::State& state)
{
    const std::string& file = File();
    double freeSeconds = 0;
    for (auto _ : state)
    {
        int fds[2];
        if (pipe(fds) != 0)
        {
            state.SkipWithError("pipe failed");
            break;
        }
        const pid_t child = fork();
        if (child == 0)
        {
            using Clock = std::chrono::steady_clock;
            const auto start = Clock::now();
            auto all = QEL::ContentReader::ParseConversations(file, "convs.json", true);
            const auto read = Clock::now();
            benchmark::DoNotOptimize(all);
            all.clear();
            const auto freed = Clock::now();
            const std::int64_t ns[2] = {std::chrono::nanoseconds(read - start).count(),
                                        std::chrono::nanoseconds(freed - read).count()};
            const bool ok = write(fds[1], ns, sizeof ns) == static_cast<ssize_t>(sizeof ns);
            _exit(ok ? 0 : 1);
        }
        close(fds[1]);
        std::int64_t ns[2] = {};
        const bool ok = child > 0 && read(fds[0], ns, sizeof ns) == static_cast<ssize_t>(sizeof ns);
        close(fds[0]);
        int status = 0;
        if (child > 0)
            waitpid(child, &status, 0);
        if (!ok || status != 0)
        {
            state.SkipWithError("the reading child failed");
            break;
        }
        state.SetIterationTime(static_cast<double>(ns[0]) / 1e9);
        freeSeconds += static_cast<double>(ns[1]) / 1e9;
    }
    const auto n = static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
    state.counters["MB/s"] =
        benchmark::Counter(n * static_cast<double>(file.size()) / 1e6, benchmark::Counter::kIsRate);
    state.counters["free_ms"] = n > 0 ? freeSeconds / n * 1e3 : 0;
}
BENCHMARK(BM_ReadConversationsFresh)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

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
