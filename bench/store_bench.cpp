// The settings store's cost: one numeric field check (the work of one
// keystroke), one value read from a settings file of the program's size, and
// the saves: one key alone, and each window's save with its keys in one write
// (main 10, correction 20, settings 31), on the program's own file (2 KB) and
// on one grown to 1 MB. The files lie in the current folder, so that the
// figures are those of its disk (fsync included); bench/save_cost.sh runs
// them and gives each save as a ratio to one single-key write.

#include "store/ini_file.h"
#include "store/numeric.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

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

// ---- Saves ----

// The program's Settings.ini after its first exit, section by section.
struct ProgramFile {
    std::string text;
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> keys;
};

const ProgramFile& programFile() {
    static const ProgramFile file = [] {
        ProgramFile f;
        std::ifstream in(GLAZOLAD_DEFAULTS_INI, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        f.text = all.str();
        std::istringstream lines(f.text);
        std::string line;
        std::string section;
        while (std::getline(lines, line)) {
            if (!line.empty() && line.front() == '[') {
                section = line.substr(1, line.find(']') - 1);
            } else if (const auto eq = line.find('='); eq != std::string::npos) {
                f.keys[section].emplace_back(line.substr(0, eq), line.substr(eq + 1));
            }
        }
        return f;
    }();
    return file;
}

// A folder beside the current one's files, on the disk under test.
class BenchFolder {
public:
    BenchFolder() {
        char pattern[] = "store-bench-XXXXXX";
        if (::mkdtemp(pattern) != nullptr) {
            m_path = pattern;
        }
    }
    ~BenchFolder() {
        std::remove(file().c_str());
        std::remove((file() + ".tmp").c_str());
        ::rmdir(m_path.c_str());
    }
    bool ok() const { return !m_path.empty(); }
    std::string file() const { return m_path + "/Settings.ini"; }

private:
    std::string m_path;
};

// The program's file, grown to about `bytes` by a section of notes at its end.
std::string settingsOfSize(std::size_t bytes) {
    std::string text = programFile().text;
    if (text.size() < bytes) {
        text += "\n[Notes]\n";
        for (int i = 0; text.size() < bytes; ++i) {
            text += "Note_" + std::to_string(i) + "=" + std::string(100, 'x') + "\n";
        }
    }
    return text;
}

// A window's save: its section's keys and the main window's position.
std::vector<IniEntry> windowSave(const std::string& section) {
    std::vector<IniEntry> entries;
    for (const auto& [key, value] : programFile().keys.at(section)) {
        entries.push_back({section, key, value});
    }
    for (const auto& [key, value] : programFile().keys.at("Program_Settings")) {
        entries.push_back({"Program_Settings", key, value});
    }
    return entries;
}

// Every round changes every value, so that every save writes the file.
void alternate(std::vector<IniEntry>& entries, std::size_t round) {
    for (IniEntry& e : entries) {
        if (round % 2 == 1) {
            e.value += "1";
        } else if (!e.value.empty() && e.value.back() == '1' && round > 0) {
            e.value.pop_back();
        }
    }
}

const std::size_t kSizes[] = {2 * 1024, 1024 * 1024};

void prepare(benchmark::State& state, BenchFolder& folder) {
    std::ofstream(folder.file(), std::ios::binary)
        << settingsOfSize(kSizes[static_cast<std::size_t>(state.range(0))]);
}

void BM_SaveOneKey(benchmark::State& state) {
    BenchFolder folder;
    if (!folder.ok()) {
        state.SkipWithError("no folder");
        return;
    }
    prepare(state, folder);
    std::size_t round = 0;
    for (auto _ : state) {
        WriteIni(folder.file(), "Program_Settings", "Form_Left", round++ % 2 ? "1725" : "1726");
    }
}
BENCHMARK(BM_SaveOneKey)->Arg(0)->Arg(1)->ArgName("file_1MB")->Unit(benchmark::kMillisecond);

void saveWindow(benchmark::State& state, const char* section, bool keyByKey) {
    BenchFolder folder;
    if (!folder.ok()) {
        state.SkipWithError("no folder");
        return;
    }
    prepare(state, folder);
    std::vector<IniEntry> entries = windowSave(section);
    std::size_t round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        alternate(entries, round++);
        state.ResumeTiming();
        if (keyByKey) {
            for (const IniEntry& e : entries) {
                WriteIni(folder.file(), e.section, e.key, e.value);
            }
        } else {
            WriteIniKeys(folder.file(), entries);
        }
    }
    state.counters["keys"] = static_cast<double>(entries.size());
}

void BM_SaveMainWindow(benchmark::State& state) {
    saveWindow(state, "Main_form", false);
}
void BM_SaveCorrectWindow(benchmark::State& state) {
    saveWindow(state, "Correct_form", false);
}
void BM_SaveSettingsWindow(benchmark::State& state) {
    saveWindow(state, "Settings_form", false);
}
// The settings window's keys written one by one, for comparison.
void BM_SaveSettingsWindowKeyByKey(benchmark::State& state) {
    saveWindow(state, "Settings_form", true);
}
BENCHMARK(BM_SaveMainWindow)->Arg(0)->Arg(1)->ArgName("file_1MB")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveCorrectWindow)->Arg(0)->Arg(1)->ArgName("file_1MB")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveSettingsWindow)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("file_1MB")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveSettingsWindowKeyByKey)
    ->Arg(0)
    ->ArgName("file_1MB")
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
