// A writer killed at any moment never leaves a broken settings file: the file
// under its name is always the old one or the new one, whole; what the kills
// leave beside it is at most one temporary file, which the next save removes.

#include "store/ini_file.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <random>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace glazolad {
namespace {

using Clock = std::chrono::steady_clock;
using testing::otherNames;
using testing::readBytes;
using testing::TempFolder;

constexpr const char* kSection = "Settings_form";
constexpr const char* kKey = "Settings_form_Text_cityname";

// A settings file of the program's size: four sections, sixty keys.
void writeSettings(const std::string& path) {
    const char* sections[] = {"Main_form", "Settings_form", "Correct_form", "Program_Settings"};
    for (const char* section : sections) {
        for (int i = 0; i < 15; ++i) {
            WriteIni(path, section, std::string(section) + "_Key_" + std::to_string(i),
                     std::to_string(i * 37));
        }
    }
}

TEST(IniKill, AKilledWriterNeverLeavesABrokenFile) {
    TempFolder folder;
    const std::string path = folder.file("Settings.ini");
    writeSettings(path);

    // Values of very different lengths, so that a file cut short or mixed
    // from two writes cannot pass for either.
    const std::string shortValue = "Уфа";
    std::string longValue;
    for (int i = 0; i < 60; ++i) {
        longValue += "Санкт-Петербург ";
    }
    longValue.resize(240);
    WriteIni(path, kSection, kKey, longValue);
    const std::string longFile = readBytes(path);
    const auto started = Clock::now();
    WriteIni(path, kSection, kKey, shortValue);
    const auto oneWrite = Clock::now() - started;
    const std::string shortFile = readBytes(path);
    ASSERT_NE(longFile, shortFile);

    std::mt19937 random(20160430);
    constexpr int kRounds = 250;
    int rounds = 0;
    int interrupted = 0;
    for (; rounds < kRounds; ++rounds) {
        int progress[2];
        ASSERT_EQ(::pipe(progress), 0);
        const pid_t writer = ::fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            ::close(progress[0]);
            // Starts with the value the file does not hold, so every write
            // changes the file.
            bool useLong = readBytes(path) == shortFile;
            for (;;) {
                WriteIni(path, kSection, kKey, useLong ? longValue : shortValue);
                useLong = !useLong;
                if (::write(progress[1], "w", 1) != 1) {
                    ::_exit(1);
                }
            }
        }
        ::close(progress[1]);

        // Let it finish a few writes, then kill it somewhere inside a later
        // one: anywhere from at once to a little over one write's length.
        const int writesFirst = std::uniform_int_distribution<int>(0, 3)(random);
        char tick = 0;
        for (int i = 0; i < writesFirst; ++i) {
            ASSERT_EQ(::read(progress[0], &tick, 1), 1);
        }
        const auto delay = std::chrono::duration_cast<Clock::duration>(
            oneWrite * std::uniform_real_distribution<double>(0.0, 1.2)(random));
        for (const auto until = Clock::now() + delay; Clock::now() < until;) {
            // a busy wait of a random fraction of one write
        }
        ::kill(writer, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(writer, &status, 0), writer);
        ::close(progress[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << rounds;

        const std::string bytes = readBytes(path);
        ASSERT_TRUE(bytes == shortFile || bytes == longFile)
            << "round " << rounds << ": the file is neither the old nor the new one:\n"
            << bytes;
        const std::string value = ReadIni(path, kSection, kKey);
        ASSERT_TRUE(value == shortValue || value == longValue) << "round " << rounds;
        ASSERT_EQ(ReadIni(path, "Program_Settings", "Program_Settings_Key_14"), "518");

        // A temporary file is a writer killed before its rename; a later
        // writer takes it over instead of leaving another one.
        const auto left = otherNames(folder.path(), "Settings.ini");
        ASSERT_LE(left.size(), 1u) << "round " << rounds;
        if (!left.empty()) {
            ASSERT_EQ(left.front(), "Settings.ini.tmp");
            ++interrupted;
        }
    }

    // Without interrupted writes the kills all fell between writes and proved
    // nothing.
    ::testing::Test::RecordProperty("interrupted_writes", interrupted);
    EXPECT_GT(interrupted, 0) << "no kill landed inside a write in " << rounds << " rounds";
    WriteIni(path, kSection, kKey, "Омск");
    EXPECT_EQ(ReadIni(path, kSection, kKey), "Омск");
    EXPECT_TRUE(otherNames(folder.path(), "Settings.ini").empty()) << "the clean save left a file";
}

} // namespace
} // namespace glazolad
