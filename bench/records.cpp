// The player's records and level lists at start and at the end of a level:
// reading a records.txt of 100,000 lines (what start-up adds to its time),
// adding a run to it (re-read, merge, every line written back), and the
// rewrite of a level list with a mark. Runs in a scratch folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "play/records.h"
#include "pack/listfile.h"

namespace {

struct Scratch {
    std::string dir;
    Scratch() {
        char t[] = "/tmp/gd_bench_records_XXXXXX";
        dir = mkdtemp(t);
        if (chdir(dir.c_str()) != 0) std::abort();
    }
    ~Scratch() {
        if (chdir("/") == 0) std::system(("rm -rf '" + dir + "'").c_str());
    }
};

void writeText(const char* path, const std::string& s) {
    FILE* f = std::fopen(path, "wb");
    if (!f) std::abort();
    std::fwrite(s.data(), 1, s.size(), f);
    std::fclose(f);
}

// 100,000 records of short level names: under the 1 MiB every player file
// is read up to.
std::string manyRecords(int lines) {
    std::string s;
    for (int i = 0; i < lines; i++) s += "1 1 " + std::to_string(i) + "\n";
    return s;
}

void BM_ReadRecords(benchmark::State& state) {
    Scratch s;
    writeText("records.txt", manyRecords(int(state.range(0))));
    for (auto _ : state) {
        RecordTable t;
        readRecords("records.txt", &t);
        benchmark::DoNotOptimize(t.records.size());
    }
}
BENCHMARK(BM_ReadRecords)->Arg(100)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_AddRecord(benchmark::State& state) {
    Scratch s;
    writeText("records.txt", manyRecords(int(state.range(0))));
    readRecords("records.txt", &records);
    LevelRecord run;
    run.level = "data/level/easy01.dat";
    run.steps = 100;
    run.ms = 10000;
    for (auto _ : state) {
        run.steps--;
        addRecord("records.txt", run);
    }
}
BENCHMARK(BM_AddRecord)->Arg(100)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_WriteListMarks(benchmark::State& state) {
    Scratch s;
    std::string list;
    for (int i = 0; i < 200; i++) list += "0 data/level/l" + std::to_string(i) + ".dat\n";
    writeText("list.txt", list + "END\n");
    int32_t mark = 1;
    for (auto _ : state) writeListMarks("list.txt", {{"data/level/l0.dat", mark++}});
}
BENCHMARK(BM_WriteListMarks)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
