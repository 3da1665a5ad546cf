// The rewind history over five minutes of play (15000 steps of 20 ms): the
// memory it holds, the cost of recording a step, and the cost of one rewind
// step (restore the snapshot before it, step forward to it) as a held
// Backspace makes them.
#include <benchmark/benchmark.h>

#include <string>

#include "play/rewind.h"
#include "core/cellanim.h"
#include "world/replay.h"
#include "world/tick.h"

namespace {

const long FIVE_MINUTES = 5 * 60 * 1000 / STEP_MS;

const std::string level = std::string(GD_SOURCE_DIR) + "/assets/data/level/pack3_06.dat";

uint8_t wander(long i) {
    static const uint8_t walk[] = {PLAY_LEFT, PLAY_UP, PLAY_RIGHT, PLAY_DOWN, 0, PLAY_RIGHT, PLAY_UP};
    return walk[(i / 37) % sizeof walk];
}

void play(PlaySession* s, RewindHistory* h, long steps) {
    for (long i = 0; i < steps; i++) {
        StepKeys k;
        k.held = wander(i);
        h->setKeys(k.held);
        advanceWorld(s->level, s->level->lastStepTime + STEP_MS, k, nullptr, RewindHistory::observeStep, h);
    }
}

void BM_RecordFiveMinutes(benchmark::State& state) {
    readCellAnimations((std::string(GD_BINARY_DIR) + "/stage_tree/data/cells.txt").c_str());
    size_t bytes = 0;
    for (auto _ : state) {
        PlaySession s;
        beginPlay(&s, level.c_str());
        RewindHistory h;
        h.begin(s.level);
        play(&s, &h, FIVE_MINUTES);
        bytes = h.memoryBytes();
        endPlay(&s);
    }
    state.counters["history_MB"] = static_cast<double>(bytes) / (1 << 20);
    state.counters["steps"] = static_cast<double>(FIVE_MINUTES);
    state.SetItemsProcessed(state.iterations() * FIVE_MINUTES);
}
BENCHMARK(BM_RecordFiveMinutes)->Unit(benchmark::kMillisecond);

// Two steps back per call, over the whole history, as 20 ms of Backspace.
void BM_RewindTwoSteps(benchmark::State& state) {
    readCellAnimations((std::string(GD_BINARY_DIR) + "/stage_tree/data/cells.txt").c_str());
    PlaySession s;
    beginPlay(&s, level.c_str());
    RewindHistory h;
    h.begin(s.level);
    play(&s, &h, FIVE_MINUTES);
    for (auto _ : state) {
        if (h.step() < 2) {
            state.PauseTiming();
            h.begin(s.level);
            play(&s, &h, FIVE_MINUTES);
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(h.rewindTo(h.step() - 2));
    }
    endPlay(&s);
}
BENCHMARK(BM_RewindTwoSteps)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
