// How long `qel-content import` takes on a package as large as real ones: 80 linked boards of six words
// each, with package, SVG and URL pictures (the generated package of the import's tests, its PNG pictures the
// demo's). Each iteration imports into a fresh data folder. `qel_bench_import --write FILE.obz [BOARDS]`
// writes the package (80 boards, or BOARDS) out and exits, and `--write-board FILE.obf BUTTONS` one board of
// that many words, for running the program itself on them (its memory, with /usr/bin/time -v).

#include "BoardPackage.h"

#include "platform/net/Files.h"
#include "tools/BoardImporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

QEL::Testing::BoardPackage Package(int boards)
{
    std::vector<std::string> pictures;
    std::vector<fs::path> files; // in name order, so that every run makes the same package
    for (const auto& entry : fs::directory_iterator(std::string(QEL_SOURCE_DIR) + "/demo/pictures/openmoji"))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& path : files)
        pictures.push_back(Platform::Files::ReadAll(path.string()).value_or(""));
    return QEL::Testing::BoardPackage::ManyBoards(boards, pictures);
}

void BM_Import(benchmark::State& state)
{
    const fs::path dir = fs::temp_directory_path() / ("qel-bench-import-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string file = (dir / "many.obz").string();
    Package(static_cast<int>(state.range(0))).Write(file);
    for (auto _ : state)
    {
        state.PauseTiming();
        fs::remove_all(dir / "data");
        state.ResumeTiming();
        std::ostringstream out, err;
        if (QEL::BoardImporter::Import({file, (dir / "data").string(), std::nullopt, std::nullopt}, out,
                                       err) != 0)
            state.SkipWithError(err.str().c_str());
    }
    fs::remove_all(dir);
}

} // namespace

BENCHMARK(BM_Import)->Arg(80)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "--write") == 0)
    {
        Package(argc == 4 ? std::atoi(argv[3]) : 80).Write(argv[2]);
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "--write-board") == 0)
    {
        // One board of BUTTONS words without pictures (each shown on its colour), as large boards are.
        std::ofstream out(argv[2], std::ios::binary);
        out << R"({"format": "open-board-0.1", "id": "big", "locale": "en", "name": "Big", "buttons": [)";
        const int buttons = std::atoi(argv[3]);
        for (int i = 0; i < buttons; ++i)
            out << (i == 0 ? "" : ",") << R"({"id": ")" << i << R"(", "label": "word )" << i
                << R"(", "background_color": "rgb()" << i % 7 * 30 << ", 120, 200)\"}";
        out << "]}";
        return out ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
