#include "BoardTable.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace QEL;

namespace
{

// The largest board: 12 slots for 4 plain phrases and 8 single-option choices, so 12 cards, every
// one of them given its slot and hinting; then one frame of the game with no rendering (input, the
// board's swipe watch, the cards' forces among all 24 charged objects, one physics step with the
// water, routines, delayed calls and tweens).
void BM_BoardFrame(benchmark::State& state)
{
    BoardTable t;
    std::string phrases;
    for (int i = 0; i < 4; ++i)
        phrases += R"({"text":"word )" + std::to_string(i) + R"("},)";
    for (int i = 0; i < 8; ++i)
        phrases +=
            std::string(i ? "," : "") + R"({"choices":[{"text":"option )" + std::to_string(i) + R"("}]})";
    t.Play("[{\"sentence\":[" + phrases + "]}]");
    const auto& cards = t.board->GetSentenceCards();
    for (size_t i = 0; i < cards.size(); ++i)
        cards[i]->SetSlot(t.Slot(static_cast<int>(i)));
    t.driver.AdvanceSeconds(6.0f); // past the float phase and into the hints
    int hinting = 0;
    for (IQELCard* c : cards)
        hinting += dynamic_cast<QELSentenceCard*>(c)->IsHinting() ? 1 : 0;
    for (auto _ : state)
        t.driver.StepFrame();
    state.counters["cards"] = static_cast<double>(cards.size());
    state.counters["slots"] = static_cast<double>(t.Rail()->GetSlots().size());
    state.counters["hinting"] = hinting;
}
BENCHMARK(BM_BoardFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
