// Checks data folders built to be slow for the checker's sentence search (one sentence of thousands of
// phrases, sentences of five choices of eight options, sentences of many multiple-choice phrases) and
// 10,000 generated conversations, with ContentChecker::Check as `qel-content check` runs it.
//
// `qel_bench_check --write DIR` writes each folder to DIR/NAME and exits, for measuring the program
// itself: `/usr/bin/time -v qel-content check DIR/NAME`.
#include "bench/GeneratedContent.h"
#include "check/ContentChecker.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// A conversations file of one conversation, "Conversation 0", with this dialogue.
std::string OneConversation(const std::string& vocabulary, const std::string& dialogue)
{
    return R"([{"name": "Conversation 0", "vocabulary": {)" + vocabulary + R"(}, "dialogue": )" + dialogue +
           "}]";
}

std::string Symbol(const std::string& id)
{
    return "\"" + id + R"(": {"symbolId": ")" + id + R"(", "symbolUri": "https://pictures.example/s/)" + id +
           R"(.png"})";
}

std::string EmptyPhrases(size_t count)
{
    std::string phrases;
    for (size_t i = 0; i < count; ++i)
        phrases += i ? ",{}" : "{}";
    return OneConversation("", R"([{"sentence": [)" + phrases + "]}]");
}

// Sentences of five choice phrases of eight options, each option leading to the following sentence.
std::string FiveChoicesOfEight(size_t sentences)
{
    std::string vocabulary, choice = R"({"choices": [)";
    for (int o = 0; o < 8; ++o)
    {
        std::string id = "s" + std::to_string(o);
        vocabulary += (o ? ", " : "") + Symbol(id);
        choice += (o ? ", " : "") + std::string(R"({"text": ")") + id + R"(", "symbolId": ")" + id + R"("})";
    }
    choice += "]}";
    std::string dialogue = "[";
    for (size_t k = 0; k < sentences; ++k)
    {
        dialogue += (k ? ",\n" : "") + std::string(R"({"sentence": [)");
        for (int c = 0; c < 5; ++c)
            dialogue += (c ? ", " : "") + choice;
        dialogue += "]";
        if (k + 1 < sentences)
        {
            dialogue += R"(, "next": {)";
            for (int o = 0; o < 8; ++o)
                dialogue += (o ? ", " : "") + ("\"s" + std::to_string(o) + "\": ") + std::to_string(k + 1);
            dialogue += "}";
        }
        dialogue += "}";
    }
    return OneConversation(vocabulary, dialogue + "]");
}

// About `bytes` of sentences, each leading to the following one, each of `phrases` multiple-choice
// phrases of `wrong` wrong options and a correct one: the states of one sentence multiply.
std::string ManyMultipleChoices(size_t phrases, size_t wrong, size_t bytes)
{
    std::string phrase = R"({"multipleChoice": [)";
    for (size_t o = 0; o < wrong; ++o)
        phrase += "{},";
    phrase += R"({"correct": true}]})";
    std::string sentence;
    for (size_t i = 0; i < phrases; ++i)
        sentence += (i ? "," : "") + phrase;
    std::string dialogue = "[";
    for (size_t k = 0; dialogue.size() < bytes; ++k)
        dialogue += (k ? ",\n" : "") + std::string(R"({"sentence": [)") + sentence + R"(], "next": )" +
                    std::to_string(k + 1) + "}";
    // The last sentence ends the conversation.
    dialogue.erase(dialogue.rfind(R"(, "next": )"));
    return OneConversation("", dialogue + "}]");
}

struct Case
{
    const char* name;
    std::function<std::string()> convs;
};

const std::vector<Case>& Cases()
{
    static const std::vector<Case> cases{
        {"empty_phrases_3000", [] { return EmptyPhrases(3000); }},
        {"empty_phrases_20000", [] { return EmptyPhrases(20000); }},
        {"empty_phrases_1mb", [] { return EmptyPhrases(350000); }},
        {"five_choices_of_eight", [] { return FiveChoicesOfEight(1); }},
        {"forty_sentences_of_five_choices", [] { return FiveChoicesOfEight(40); }},
        {"multiple_choices_1mb_300_a_sentence", [] { return ManyMultipleChoices(300, 2, 1u << 20); }},
        {"multiple_choices_1mb_16_a_sentence_of_9_options",
         [] { return ManyMultipleChoices(16, 8, 1u << 20); }},
        {"generated_10000_conversations", [] { return GeneratedConversations(10000, SIZE_MAX, false); }},
    };
    return cases;
}

void WriteFolder(const fs::path& dir, const std::string& convs)
{
    fs::create_directories(dir / "content");
    std::ofstream(dir / "content" / "convs.json", std::ios::binary) << convs;
    std::ofstream(dir / "content" / "convselectors.json", std::ios::binary)
        << R"([{"vocabulary": {}, "dialogue": [{"sentence": []}]}, {"vocabulary": {}, "dialogue": [{"sentence": []}]}])";
    std::ofstream(dir / "content" / "topicsandconvs.json", std::ios::binary)
        << R"([{"name": "Talk", "type": "topic", "id": "talk", "parents": ["QEL"], "image": "https://pictures.example/s/talk.png"},
{"name": "Conversation 0", "type": "conversation", "parents": ["talk"], "image": "https://pictures.example/s/c.png"}])";
}

// One data folder per case under the temporary folder, written once, removed at exit.
class Folders
{
public:
    Folders()
    {
        std::string pattern = (fs::temp_directory_path() / "qel-check-bench-XXXXXX").string();
        _root = mkdtemp(pattern.data());
    }
    ~Folders() { fs::remove_all(_root); }

    std::string PathOf(const Case& c)
    {
        fs::path dir = _root / c.name;
        if (!fs::exists(dir))
            WriteFolder(dir, c.convs());
        return dir.string();
    }

private:
    fs::path _root;
};

Folders& TheFolders()
{
    static Folders folders;
    return folders;
}

void BM_Check(benchmark::State& state, const Case* c)
{
    std::string dir = TheFolders().PathOf(*c);
    size_t problems = 0;
    for (auto _ : state)
    {
        QEL::CheckReport report = QEL::ContentChecker::Check(dir);
        problems = report.Problems().size();
        benchmark::DoNotOptimize(problems);
    }
    state.counters["problems"] = static_cast<double>(problems);
    state.counters["MB"] = static_cast<double>(fs::file_size(fs::path(dir) / "content" / "convs.json")) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--write") == 0)
    {
        for (const Case& c : Cases())
            WriteFolder(fs::path(argv[2]) / c.name, c.convs());
        return 0;
    }
    for (const Case& c : Cases())
        benchmark::RegisterBenchmark(c.name, BM_Check, &c)->Unit(benchmark::kMillisecond)->Iterations(3);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
