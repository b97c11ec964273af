// SIGKILL in the middle of the save at exit: the settings file is always
// whole and holds, for every key, either the value it had before the save or
// the one the save writes.
//
// save_host (save_host.cpp) is the program on fakes: it loads the "old" file
// below, changes every persisted control, says "R" just before it unloads its
// main window and "D" when the unload has returned. A dry run lets one save
// finish: its file is the "new" state, and the length of its save, as the
// host measures it, is the window in which the kills land, at random moments,
// one host per round.

#include "store/temp_folder.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace glazolad::testing {
namespace {

// Every key the save writes, each with a value the host changes. In the groups
// of three options two are "True": the second wins on loading, and the host
// selects the third, so all three keys change.
const char* const kOldFile = "[Main_form]\n"
                             "Main_form_Check_settings_opened=0\n"
                             "Main_form_Option_automatic_mode=False\n"
                             "Main_form_Check_site=1\n"
                             "Main_form_Check_autoload=0\n"
                             "Main_form_Check_enabled=0\n"
                             "Main_form_Option_manual_mode=True\n"
                             "Main_form_Slider_brightness=100\n"
                             "Main_form_Slider_contrast=100\n"
                             "\n"
                             "[Program_Settings]\n"
                             "Form_Left=1500\n"
                             "Form_Top=1200\n"
                             "\n"
                             "[Correct_form]\n"
                             "Correct_form_Text_contrast_natural_off=5\n"
                             "Correct_form_Text_brightness_natural_off=25\n"
                             "Correct_form_Text_contrast_natural_far=3\n"
                             "Correct_form_Text_brightness_natural_far=10\n"
                             "Correct_form_Text_contrast_natural_close=0\n"
                             "Correct_form_Text_brightness_natural_close=0\n"
                             "Correct_form_Text_contrast_artificial_off=5\n"
                             "Correct_form_Text_brightness_artificial_off=25\n"
                             "Correct_form_Text_contrast_artificial_far=3\n"
                             "Correct_form_Text_brightness_artificial_far=10\n"
                             "Correct_form_Text_contrast_artificial_close=1\n"
                             "Correct_form_Text_brightness_artificial_close=3\n"
                             "Correct_form_Text_contrast_intensity_chandelier=3\n"
                             "Correct_form_Text_brightness_intensity_chandelier=5\n"
                             "Correct_form_Text_contrast_intensity_lamp=4\n"
                             "Correct_form_Text_brightness_intensity_lamp=9\n"
                             "Correct_form_Text_contrast_intensity_office=0\n"
                             "Correct_form_Text_brightness_intensity_office=0\n"
                             "\n"
                             "[Settings_form]\n"
                             "Settings_form_Text_brightness=0\n"
                             "Settings_form_Text_contrast=0\n"
                             "Settings_form_Text_cityname=Москва\n"
                             "Settings_form_Text_longitude=37,62\n"
                             "Settings_form_Text_time_zone=+3\n"
                             "Settings_form_Text_width=55,75\n"
                             "Settings_form_Slider_night_brightness=0\n"
                             "Settings_form_Slider_night_contrast=0\n"
                             "Settings_form_Slider_evening_brightness=0\n"
                             "Settings_form_Slider_evening_contrast=0\n"
                             "Settings_form_Slider_day_brightness=0\n"
                             "Settings_form_Slider_day_contrast=0\n"
                             "Settings_form_Slider_morning_brightness=0\n"
                             "Settings_form_Slider_morning_contrast=0\n"
                             "Settings_form_Combo_monitor_contrast_candel=Контрастность\n"
                             "Settings_form_Combo_monitor_brightness_candel=Яркость\n"
                             "Settings_form_Text_persent=1\n"
                             "Settings_form_Option_monitor_crt=True\n"
                             "Settings_form_Option_monitor_lcd=False\n"
                             "Settings_form_Check_monitor_up=0\n"
                             "Settings_form_Option_intensity_office=True\n"
                             "Settings_form_Option_intensity_lamp=True\n"
                             "Settings_form_Option_intensity_chandelier=False\n"
                             "Settings_form_Option_artificial_close=True\n"
                             "Settings_form_Option_artificial_far=False\n"
                             "Settings_form_Option_artificial_off=True\n"
                             "Settings_form_Option_natural_off=True\n"
                             "Settings_form_Option_natural_far=True\n"
                             "Settings_form_Option_natural_close=False\n";

constexpr int kRounds = 120;
constexpr int kHostsAtOnce = 15; // started together; each waits for its turn
constexpr int kReplyTimeoutMs = 60000;

// A file read strictly: "[section]" and "key=value" lines, blank lines
// between. Keys map to (section, value); nullopt when a line is anything else,
// a key comes before any section, or a key appears twice.
struct Entry {
    std::string section;
    std::string value;
};
using Entries = std::map<std::string, Entry>;

std::optional<Entries> parseStrictly(const std::string& text, std::string& problem) {
    Entries entries;
    std::optional<std::string> section;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) {
            continue;
        }
        if (line.front() == '[' && line.back() == ']') {
            section = line.substr(1, line.size() - 2);
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos || equals == 0 || !section) {
            problem = "not a key line: " + line;
            return std::nullopt;
        }
        const std::string key = line.substr(0, equals);
        if (!entries.emplace(key, Entry{*section, line.substr(equals + 1)}).second) {
            problem = "twice: " + key;
            return std::nullopt;
        }
    }
    if (!text.empty() && text.back() != '\n') {
        problem = "the last line is cut";
        return std::nullopt;
    }
    return entries;
}

// One save_host process with a pipe each way.
class Host {
public:
    explicit Host(const std::string& folder) {
        int toHost[2];
        int fromHost[2];
        if (::pipe2(toHost, O_CLOEXEC) != 0 || ::pipe2(fromHost, O_CLOEXEC) != 0) {
            ADD_FAILURE() << "no pipes";
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toHost[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, fromHost[1], STDOUT_FILENO);
        std::string path = GLAZOLAD_SAVE_HOST;
        std::string folderArg = folder;
        char* argv[] = {path.data(), folderArg.data(), nullptr};
        if (::posix_spawn(&m_pid, path.c_str(), &actions, nullptr, argv, environ) != 0) {
            m_pid = -1;
            ADD_FAILURE() << "cannot start " << path;
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(toHost[0]);
        ::close(fromHost[1]);
        m_in = toHost[1];
        m_out = fromHost[0];
    }
    ~Host() {
        if (m_pid > 0) {
            kill();
        }
        ::close(m_in);
        ::close(m_out);
    }
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // The next byte the host says; 0 when it ended or stayed silent too long.
    char hear() {
        pollfd p{m_out, POLLIN, 0};
        if (::poll(&p, 1, kReplyTimeoutMs) != 1) {
            return 0;
        }
        char c = 0;
        return ::read(m_out, &c, 1) == 1 ? c : 0;
    }
    // The number the host writes next, up to its line end; -1 when it does not.
    long hearNumber() {
        std::string digits;
        for (char c = hear(); c != '\n'; c = hear()) {
            if (c < '0' || c > '9' || digits.size() > 18) {
                return -1;
            }
            digits += c;
        }
        return digits.empty() ? -1 : std::stol(digits);
    }
    void go() { ASSERT_EQ(::write(m_in, "g", 1), 1); }
    void kill() {
        ::kill(m_pid, SIGKILL);
        wait();
    }
    // The exit status as waitpid gives it.
    int wait() {
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        return status;
    }

private:
    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
};

// A fresh folder, on a memory file system when there is one: every write
// of the settings file is flushed to the disk, which would only stretch the
// save and the test without changing what a kill can leave.
class Folder {
public:
    Folder() {
        const std::string base =
            ::access("/dev/shm", W_OK) == 0 ? "/dev/shm/" : ::testing::TempDir();
        std::string pattern = base + "glazolad-kill-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "cannot create a folder from " << pattern;
        }
        m_path = pattern;
    }
    ~Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::string file(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

// Waits without yielding the processor, to the microsecond.
void spinFor(std::chrono::microseconds delay) {
    const auto until = std::chrono::steady_clock::now() + delay;
    while (std::chrono::steady_clock::now() < until) {
    }
}

std::string withoutTemporaries(const Folder& folder, int& temporaries) {
    for (const std::string& name : otherNames(folder.path(), "Settings.ini")) {
        if (name.rfind("Settings.ini.", 0) == 0 && name.size() > 4 &&
            name.substr(name.size() - 4) == ".tmp") {
            ++temporaries;
        } else {
            return name;
        }
    }
    return {};
}

TEST(SaveAtExitKilled, LeavesTheFileWholeWithTheOldOrTheNewValueOfEveryKey) {
    const Entries old = [] {
        std::string problem;
        auto parsed = parseStrictly(kOldFile, problem);
        EXPECT_TRUE(parsed) << problem;
        return parsed.value_or(Entries{});
    }();

    // The dry run: the whole save, timed by the host from "R" to "D".
    Entries fresh;
    std::chrono::microseconds window{};
    {
        Folder folder;
        writeBytes(folder.file("Settings.ini"), kOldFile);
        Host host(folder.path().string());
        ASSERT_EQ(host.hear(), 'S');
        host.go();
        ASSERT_EQ(host.hear(), 'R');
        ASSERT_EQ(host.hear(), 'D');
        window = std::chrono::microseconds(host.hearNumber());
        const int status = host.wait();
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;

        std::string problem;
        const auto parsed = parseStrictly(readBytes(folder.file("Settings.ini")), problem);
        ASSERT_TRUE(parsed) << problem;
        fresh = *parsed;
    }
    // The old file holds every key the save writes, and the save changes each.
    ASSERT_EQ(fresh.size(), old.size());
    for (const auto& [key, entry] : old) {
        const auto it = fresh.find(key);
        ASSERT_NE(it, fresh.end()) << key << " is not saved";
        EXPECT_EQ(it->second.section, entry.section) << key;
        EXPECT_NE(it->second.value, entry.value) << key << " keeps its old value";
    }
    ASSERT_GT(window.count(), 0);

    std::mt19937 random(20160621);
    // A little past the end of the save too, to see the finished file.
    std::uniform_int_distribution<long> delay(0, window.count() + window.count() / 10);
    int allOld = 0;
    int allNew = 0;
    int mixed = 0;
    int temporaries = 0;
    for (int first = 0; first < kRounds; first += kHostsAtOnce) {
        std::vector<std::unique_ptr<Folder>> folders;
        std::vector<std::unique_ptr<Host>> hosts;
        for (int i = first; i < first + kHostsAtOnce && i < kRounds; ++i) {
            folders.push_back(std::make_unique<Folder>());
            writeBytes(folders.back()->file("Settings.ini"), kOldFile);
            hosts.push_back(std::make_unique<Host>(folders.back()->path().string()));
        }
        for (std::size_t i = 0; i < hosts.size(); ++i) {
            const int round = first + static_cast<int>(i);
            Host& host = *hosts[i];
            ASSERT_EQ(host.hear(), 'S') << "round " << round;
            host.go();
            ASSERT_EQ(host.hear(), 'R') << "round " << round;
            spinFor(std::chrono::microseconds(delay(random)));
            host.kill();

            std::string problem;
            const auto after = parseStrictly(readBytes(folders[i]->file("Settings.ini")), problem);
            ASSERT_TRUE(after) << "round " << round << ": " << problem;
            ASSERT_EQ(after->size(), old.size()) << "round " << round;
            int changed = 0;
            for (const auto& [key, entry] : old) {
                const auto it = after->find(key);
                ASSERT_NE(it, after->end()) << "round " << round << ": " << key << " is missing";
                EXPECT_EQ(it->second.section, entry.section) << "round " << round << ": " << key;
                const std::string& value = it->second.value;
                ASSERT_TRUE(value == entry.value || value == fresh.at(key).value)
                    << "round " << round << ": " << key << "=" << value;
                changed += value == entry.value ? 0 : 1;
            }
            const std::string stranger = withoutTemporaries(*folders[i], temporaries);
            EXPECT_EQ(stranger, "") << "round " << round;
            if (changed == 0) {
                ++allOld;
            } else if (changed == static_cast<int>(old.size())) {
                ++allNew;
            } else {
                ++mixed;
            }
        }
    }
    std::printf("save window %ld us; %d rounds: %d before any write, %d in the middle, %d after "
                "the last; %d left a temporary file\n",
                static_cast<long>(window.count()), kRounds, allOld, mixed, allNew, temporaries);
    RecordProperty("save_window_us", static_cast<int>(window.count()));
    RecordProperty("killed_in_the_middle", mixed);
    // The kills must have met the save at work, or nothing was shown.
    EXPECT_GT(mixed, 0);
}

} // namespace
} // namespace glazolad::testing
