// The cost of one sunrise or sunset, texts read and passes run, as the
// scheduler asks for it twice a minute.

#include "sun/sun_times.h"

#include <benchmark/benchmark.h>

namespace {

using namespace glazolad;

void BM_GetSunRiseSet(benchmark::State& state) {
    const char* which[] = {"R", "S"};
    int k = 0;
    for (auto _ : state) {
        auto r = GetSunRiseSet("55,75", "37,62", "+3", which[k], 2016, 6, 21);
        benchmark::DoNotOptimize(r);
        k ^= 1;
    }
}
BENCHMARK(BM_GetSunRiseSet);

} // namespace

BENCHMARK_MAIN();
