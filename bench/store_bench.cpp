// The settings store's cost: one numeric field check (the work of one
// keystroke) and one value read from a settings file of the program's size.

#include "store/ini_file.h"
#include "store/numeric.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <stdlib.h>
#include <unistd.h>

namespace {

using namespace glazolad;

void BM_NumericInRange(benchmark::State& state) {
    for (auto _ : state) {
        auto r = Numeric("37,62", -180, 180);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_NumericInRange);

void BM_NumericCorrected(benchmark::State& state) {
    for (auto _ : state) {
        auto r = Numeric("-12.5abc", -200, 200);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_NumericCorrected);

// A file of 150 keys in four sections; the key read is the last one.
void BM_ReadIni150Keys(benchmark::State& state) {
    char folder[] = "/tmp/glazolad-bench-XXXXXX";
    if (::mkdtemp(folder) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string path = std::string(folder) + "/Settings.ini";
    {
        std::ofstream out(path, std::ios::binary);
        const char* sections[] = {"Main_form", "Settings_form", "Correct_form", "Program_Settings"};
        int key = 0;
        for (const char* section : sections) {
            out << "[" << section << "]\n";
            for (int i = 0; i < 38 && key < 150; ++i, ++key) {
                out << section << "_Text_key_" << key << "=" << key * 7 << "\n";
            }
        }
    }
    for (auto _ : state) {
        auto v = ReadIni(path, "Program_Settings", "Program_Settings_Text_key_149");
        benchmark::DoNotOptimize(v);
    }
    std::remove(path.c_str());
    ::rmdir(folder);
}
BENCHMARK(BM_ReadIni150Keys);

} // namespace

BENCHMARK_MAIN();
