// The settings window's 30 ms poll, on Qt's offscreen platform with fakes:
// the cost of one tick's own work while the window is shown, at rest (nothing
// typed, no preview to end) and with a new text to look at (a text that is
// not a value yet, so that nothing is recomputed). The wake-up that brings the
// tick is not in these figures: bench/measure.sh measures the whole program.

#include "ui/settings_windows_rig.h"

#include <QApplication>
#include <QByteArray>

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace glazolad;

struct OpenSettings {
    glazolad::testing::ProgramRig rig;
    ui::SettingsForm* settings = nullptr;

    OpenSettings() {
        glazolad::testing::startWith(rig, glazolad::testing::settingsFile(
                                    {{"Settings_form_Option_monitor_lcd", "True"},
                                     {"Settings_form_Combo_monitor_brightness_candel", "300:1"},
                                     {"Settings_form_Combo_monitor_contrast_candel", "500:1"}}));
        settings = &glazolad::testing::openSettings(rig);
        settings->Timer_correct_candel->fire();
    }
};

void BM_SettingsPollTickAtRest(benchmark::State& state) {
    OpenSettings open;
    for (auto _ : state) {
        open.settings->Timer_correct_candel_Timer();
    }
}
BENCHMARK(BM_SettingsPollTickAtRest);

void BM_SettingsPollTickAfterAnIncompleteText(benchmark::State& state) {
    OpenSettings open;
    toolkit::model::ComboBox& combo = *open.settings->Combo_monitor_brightness_candel;
    const std::string texts[2] = {"450", "4500"};
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        combo.setText(texts[++i % 2]);
        state.ResumeTiming();
        open.settings->Timer_correct_candel_Timer();
    }
}
BENCHMARK(BM_SettingsPollTickAfterAnIncompleteText);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
