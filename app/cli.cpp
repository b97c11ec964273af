#include "app/cli.h"

#include "app/build_settings.h"
#include "app/ramp_commands.h"

#include "core/gamma_support.h"
#include "engine/monitor_functions.h"
#include "platform/gamma_resample.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ostream>
#include <system_error>

namespace glazolad {

namespace {

// The ranges of the program's sliders.
constexpr int kBrightnessMax = 200;
constexpr int kContrastMax = 300;

const char* const kUsage =
    "Использование: glazolad-cli set ЯРКОСТЬ КОНТРАСТНОСТЬ | reset | show\n"
    "  set        загрузить гамму для яркости и контрастности в процентах\n"
    "             (100 100 — нейтральная; яркость 0..200, контрастность 0..300)\n"
    "  reset      вернуть нейтральную гамму\n"
    "  show       показать гамму каждого CRTC\n"
    "  --version  показать версию\n"
    "  --help     показать эту справку\n";

enum class Number { Whole, NotWhole, OutOfRange };

// A whole number in decimal digits with an optional minus sign, held to
// 0..max; a whole number too long for any integer type is out of range too.
Number parsePercent(const std::string& text, int max, std::int16_t& value) {
    const bool negative = !text.empty() && text.front() == '-';
    const std::string_view digits = std::string_view(text).substr(negative ? 1 : 0);
    if (digits.empty() ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return Number::NotWhole;
    }
    long long n = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || ptr != text.data() + text.size() || n < 0 || n > max) {
        return Number::OutOfRange;
    }
    value = static_cast<std::int16_t>(n);
    return Number::Whole;
}

bool sameRamp(const CrtcInfo& crtc, const GammaRamp& ramp) {
    if (crtc.gammaSize <= 0 || crtc.red.size() != static_cast<std::size_t>(crtc.gammaSize)) {
        return false;
    }
    return crtc.red == resampleChannel(&ramp[0], crtc.gammaSize) &&
           crtc.green == resampleChannel(&ramp[256], crtc.gammaSize) &&
           crtc.blue == resampleChannel(&ramp[512], crtc.gammaSize);
}

// The ramp an X server starts with and a reset by another tool loads: the
// straight line from 0 to 65535 (i × 257 at 256 entries), or, at a size that
// is a power of two, the index shifted to the top bits.
bool isServerIdentity(const CrtcInfo& crtc) {
    const auto n = static_cast<std::size_t>(crtc.gammaSize);
    if (n < 2 || crtc.red.size() != n || crtc.green != crtc.red || crtc.blue != crtc.red) {
        return false;
    }
    bool line = true;
    bool shifted = (n & (n - 1)) == 0 && n <= 65536;
    const int shift = shifted ? 16 - static_cast<int>(std::log2(static_cast<double>(n))) : 0;
    for (std::size_t i = 0; i < n; ++i) {
        const auto straight = static_cast<std::uint16_t>((i * 65535 + (n - 1) / 2) / (n - 1));
        line = line && crtc.red[i] == straight;
        shifted = shifted && crtc.red[i] == static_cast<std::uint16_t>(i << shift);
    }
    return line || shifted;
}

} // namespace

std::string describeRamp(const CrtcInfo& crtc) {
    if (crtc.gammaSize <= 0) {
        return "гамма не управляется";
    }
    if (sameRamp(crtc, neutralRamp())) {
        return "нейтральная (100/100)";
    }
    if (isServerIdentity(crtc)) {
        return "нейтральная (исходная гамма X-сервера)";
    }
    for (int b = 0; b <= kBrightnessMax; ++b) {
        for (int c = 0; c <= kContrastMax; ++c) {
            auto ramp = computeRamp(static_cast<std::int16_t>(b), static_cast<std::int16_t>(c));
            if (ramp.ok() && sameRamp(crtc, ramp.value)) {
                return "яркость " + std::to_string(b) + ", контрастность " + std::to_string(c);
            }
        }
    }
    return "не совпадает ни с одной парой яркости 0..200 и контрастности 0..300";
}

int runCli(const std::vector<std::string>& args, CliSession& session, Speaker& speaker,
           MessageService& messages, std::ostream& out, std::ostream& err) {
    const std::string command = args.empty() ? std::string() : args[0];
    std::int16_t brightness = 100;
    std::int16_t contrast = 100;
    if (command == "set") {
        if (args.size() != 3) {
            err << "glazolad-cli: set ждёт два числа: яркость и контрастность в процентах.\n"
                << kUsage;
            return kCliUsage;
        }
        const struct {
            const std::string& text;
            int max;
            std::int16_t& value;
            const char* name;
        } numbers[] = {{args[1], kBrightnessMax, brightness, "яркость"},
                       {args[2], kContrastMax, contrast, "контрастность"}};
        for (const auto& n : numbers) {
            switch (parsePercent(n.text, n.max, n.value)) {
            case Number::Whole:
                continue;
            case Number::NotWhole:
                err << "glazolad-cli: " << n.name << " «" << n.text
                    << "» — не целое число процентов.\n"
                    << kUsage;
                return kCliUsage;
            case Number::OutOfRange:
                err << "glazolad-cli: " << n.name << " " << n.text << " вне диапазона 0.." << n.max
                    << ".\n"
                    << kUsage;
                return kCliUsage;
            }
        }
    } else if (command == "reset" || command == "show") {
        if (args.size() != 1) {
            err << "glazolad-cli: у команды " << command << " нет аргументов.\n" << kUsage;
            return kCliUsage;
        }
    } else if ((command == "-h" || command == "--help" || command == "help") && args.size() == 1) {
        out << kUsage;
        return kCliOk;
    } else if ((command == "-V" || command == "--version") && args.size() == 1) {
        out << "glazolad-cli " << build::kVersion << "\n";
        return kCliOk;
    } else {
        err << (command.empty() ? std::string("glazolad-cli: не задана команда.\n")
                                : "glazolad-cli: неизвестная команда «" + command + "».\n")
            << kUsage;
        return kCliUsage;
    }

    // Whoever keeps the user's ramp (the program, or a holder of an earlier
    // set) takes set and reset itself: the display lets only one client
    // hold an output, and a ramp loaded from here would be overridden or
    // refused.
    if (command != "show" && session.handOff) {
        const std::string line =
            command == "set" ? "set " + std::to_string(brightness) + " " + std::to_string(contrast)
                             : std::string("reset");
        if (const auto reply = session.handOff(line)) {
            if (*reply == "ok") {
                return kCliOk;
            }
            const std::string failed = "failed ";
            if (reply->rfind(failed, 0) == 0) {
                err << "glazolad-cli: " << reply->substr(failed.size()) << "\n";
                return kCliFailed;
            }
            // Any other answer: a listener that does not know the command.
            // The display is asked directly.
        }
    }

    std::string backend;
    Display* display = session.open ? session.open(backend) : nullptr;
    if (!display) {
        err << "glazolad-cli: нет связи с дисплеем; проверьте переменные DISPLAY и "
               "WAYLAND_DISPLAY.\n";
        return kCliFailed;
    }

    if (command == "show") {
        if (!backend.empty()) {
            out << "Способ: " << backend << "\n";
        }
        const auto crtcs = display->crtcs();
        // Where one client alone may hold an output and nothing reads a ramp
        // back, this one is refused while the program or a holder of ours
        // keeps them: any answer on the channel tells that one of them runs.
        if (display->rampEndsWithClient() && !display->rampsReadBack() && session.handOff &&
            session.handOff("state")) {
            for (const CrtcInfo& crtc : crtcs) {
                out << crtc.name
                    << ": гамму держит Глазолад (программа или фоновый процесс "
                       "glazolad-cli), этот дисплей её назад не сообщает\n";
            }
            return kCliOk;
        }
        for (const CrtcInfo& crtc : crtcs) {
            out << crtc.name << ": размер гаммы " << crtc.gammaSize << ", ";
            if (display->rampsReadBack()) {
                out << describeRamp(crtc) << "\n";
            } else if (crtc.gammaSize > 0) {
                out << "загруженную гамму этот дисплей назад не сообщает\n";
            } else {
                out << "гамму не даёт (или её держит другая программа)\n";
            }
        }
        if (const auto reason = gammaUnavailableReason(*display)) {
            (crtcs.empty() ? err : out) << "glazolad-cli: " << *reason << "\n";
        }
        return crtcs.empty() ? kCliFailed : kCliOk;
    }

    // A display that can take no ramp at all is told before anything is
    // loaded, in its own sentence.
    if (const auto reason = gammaUnavailableReason(*display)) {
        err << "glazolad-cli: " << *reason << "\n";
        return kCliFailed;
    }
    // The ramp is computed here, so that a failure is told in the terminal's
    // words rather than in the windows' message text.
    if (!computeRamp(brightness, contrast).ok()) {
        err << "glazolad-cli: гамму для яркости " << brightness << " и контрастности " << contrast
            << " вычислить нельзя.\n";
        return kCliFailed;
    }
    MonitorFunctions monitor(*display, speaker, messages);
    if (!monitor.SetBrightAndCont(brightness, contrast)) {
        // The ramp was computed above: no screen took it.
        const auto reason = gammaUnavailableReason(*display);
        err << "glazolad-cli: "
            << (reason ? *reason
                       : "гамма не загружена: дисплей отказал в ней хотя бы одному выходу.")
            << "\n";
        return kCliFailed;
    }
    if (!display->rampEndsWithClient() || command == "reset") {
        // A reset here lets the outputs go as this process ends: the desktop
        // puts its own ramp back.
        return kCliOk;
    }
    const long holder = session.hold
                            ? session.hold(*display,
                                           [&monitor, display](const std::string& line) {
                                               return answerRampCommand(line, monitor, *display);
                                           })
                            : -1;
    if (holder <= 0) {
        err << "glazolad-cli: гамма загружена, но держать её некому: этот дисплей возвращает "
               "свою гамму, как только уходит загрузивший её клиент, а фоновый процесс "
               "не запустился.\n";
        return kCliFailed;
    }
    out << "glazolad-cli: гамму держит фоновый процесс " << holder
        << " (дисплей возвращает свою, как только уходит загрузивший её клиент); "
           "его завершит glazolad-cli reset или заменит новый glazolad-cli set.\n";
    return kCliOk;
}

int runCli(const std::vector<std::string>& args, Display* display, Speaker& speaker,
           MessageService& messages, std::ostream& out, std::ostream& err) {
    CliSession session;
    session.open = [display](std::string&) { return display; };
    return runCli(args, session, speaker, messages, out, err);
}

} // namespace glazolad
