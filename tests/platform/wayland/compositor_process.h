#pragma once
// Runs glazolad-test-compositor for a test: its socket in a runtime folder of
// the test's own, its commands written and its reports read through pipes.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <sstream>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace glazolad::testing {

// One "ramp" report: the output, its size and the words applied.
struct AppliedRamp {
    std::string output;
    int size = 0;
    std::vector<std::uint16_t> words;
};

class CompositorProcess {
public:
    // Starts the compositor with these outputs ("NAME:SIZE") and waits until
    // it listens. XDG_RUNTIME_DIR of this process is pointed at a new folder.
    explicit CompositorProcess(const std::vector<std::string>& outputs) {
        char folder[] = "/tmp/glazolad-wl-XXXXXX";
        m_runtime = ::mkdtemp(folder) ? folder : "";
        ::setenv("XDG_RUNTIME_DIR", m_runtime.c_str(), 1);
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) {
            return;
        }
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(in[0], STDIN_FILENO);
            ::dup2(out[1], STDOUT_FILENO);
            ::close(in[0]), ::close(in[1]), ::close(out[0]), ::close(out[1]);
            std::vector<std::string> args{GLAZOLAD_TEST_COMPOSITOR_PATH, socket()};
            args.insert(args.end(), outputs.begin(), outputs.end());
            std::vector<char*> argv;
            for (auto& a : args) {
                argv.push_back(a.data());
            }
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        m_commands = in[1];
        m_reports = out[0];
        m_ready = next([](const std::string& l) { return l == "ready"; }).has_value();
    }

    ~CompositorProcess() {
        if (m_commands >= 0) {
            ::close(m_commands); // ends it: its stdin is gone
        }
        if (m_pid > 0) {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == 0) {
                ::kill(m_pid, SIGTERM);
                ::waitpid(m_pid, &status, 0);
            }
        }
        if (m_reports >= 0) {
            ::close(m_reports);
        }
        if (!m_runtime.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(m_runtime, ignored);
        }
    }

    bool ready() const { return m_ready; }
    static std::string socket() { return "glazolad-test-0"; }

    void command(const std::string& line) {
        const std::string text = line + "\n";
        ASSERT_EQ(::write(m_commands, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }

    // The next report that matches, within a bound; every report read on
    // the way is kept in seen(). Reports that arrive while the test's own
    // client is blocked are already in the pipe, so nothing is lost.
    std::optional<std::string> next(const std::function<bool(const std::string&)>& match,
                                    std::chrono::milliseconds bound = std::chrono::seconds(10)) {
        const auto deadline = std::chrono::steady_clock::now() + bound;
        for (;;) {
            const auto end = m_buffer.find('\n');
            if (end != std::string::npos) {
                std::string line = m_buffer.substr(0, end);
                m_buffer.erase(0, end + 1);
                m_seen.push_back(line);
                if (match(line)) {
                    return line;
                }
                continue;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                return std::nullopt;
            }
            pollfd watched{m_reports, POLLIN, 0};
            if (::poll(&watched, 1, static_cast<int>(left.count())) <= 0) {
                return std::nullopt;
            }
            char chunk[65536];
            const ssize_t n = ::read(m_reports, chunk, sizeof chunk);
            if (n <= 0) {
                return std::nullopt;
            }
            m_buffer.append(chunk, static_cast<std::size_t>(n));
        }
    }

    // The next ramp applied on output.
    std::optional<AppliedRamp> nextRamp(const std::string& output) {
        const auto line =
            next([&](const std::string& l) { return l.rfind("ramp " + output + " ", 0) == 0; });
        if (!line) {
            return std::nullopt;
        }
        std::istringstream words(*line);
        AppliedRamp ramp;
        std::string verb, file;
        words >> verb >> ramp.output >> ramp.size >> file;
        std::ifstream in(file, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        ramp.words.resize(bytes.size() / 2);
        std::memcpy(ramp.words.data(), bytes.data(), ramp.words.size() * 2);
        return ramp;
    }

    // "held" or "free" for each output, as the compositor tells it now.
    std::vector<std::string> states() {
        command("state");
        std::vector<std::string> result;
        while (auto line = next(
                   [](const std::string& l) { return l.rfind("state ", 0) == 0 || l == "end"; })) {
            if (*line == "end") {
                break;
            }
            result.push_back(line->substr(6));
        }
        return result;
    }

    const std::vector<std::string>& seen() const { return m_seen; }

private:
    std::string m_runtime;
    pid_t m_pid = -1;
    int m_commands = -1;
    int m_reports = -1;
    bool m_ready = false;
    std::string m_buffer;
    std::vector<std::string> m_seen;
};

} // namespace glazolad::testing
