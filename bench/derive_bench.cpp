// The cost of one derivation of the eight period sliders: the busiest room
// (three situations subtracted) with both rated values scaled.

#include "engine/period_values.h"

#include <benchmark/benchmark.h>

namespace {

using namespace glazolad;

void BM_DerivePeriodPositions(benchmark::State& state) {
    PeriodInputs in;
    in.options = {NaturalLight::Far, ArtificialLight::Far, LightIntensity::Chandelier};
    in.monitor = MonitorType::Lcd;
    in.rated_brightness = "450:1";
    in.rated_contrast = "700:1";
    in.global_brightness = "-10";
    in.global_contrast = "+20";
    for (auto _ : state) {
        benchmark::DoNotOptimize(in);
        auto r = derivePeriodPositions(in);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_DerivePeriodPositions);

} // namespace

BENCHMARK_MAIN();
