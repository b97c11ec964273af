#include "app/cli.h"

#include "app/ramp_commands.h"

#include "engine/monitor_functions.h"
#include "platform/display_x11.h" // resampleChannel
#include "platform/gamma_support.h"

#include <charconv>
#include <ostream>

namespace glazolad {

namespace {

const char* const kUsage =
    "Использование: glazolad-cli set ЯРКОСТЬ КОНТРАСТНОСТЬ | reset | show\n"
    "  set    загрузить гамму для яркости и контрастности в процентах\n"
    "         (100 100 — нейтральная; яркость 0..200, контрастность 0..300)\n"
    "  reset  вернуть нейтральную гамму\n"
    "  show   показать гамму каждого CRTC\n";

bool parseInt16(const std::string& text, std::int16_t& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && !text.empty();
}

bool sameRamp(const CrtcInfo& crtc, const GammaRamp& ramp) {
    if (crtc.gammaSize <= 0 || crtc.red.size() != static_cast<std::size_t>(crtc.gammaSize)) {
        return false;
    }
    return crtc.red == resampleChannel(&ramp[0], crtc.gammaSize) &&
           crtc.green == resampleChannel(&ramp[256], crtc.gammaSize) &&
           crtc.blue == resampleChannel(&ramp[512], crtc.gammaSize);
}

} // namespace

std::string describeRamp(const CrtcInfo& crtc) {
    if (crtc.gammaSize <= 0) {
        return "гамма не управляется";
    }
    if (sameRamp(crtc, neutralRamp())) {
        return "нейтральная (100/100)";
    }
    for (int b = 0; b <= 200; ++b) {
        for (int c = 0; c <= 300; ++c) {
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
        if (args.size() != 3 || !parseInt16(args[1], brightness) ||
            !parseInt16(args[2], contrast)) {
            err << "glazolad-cli: set ждёт два целых числа: яркость и контрастность в процентах.\n"
                << kUsage;
            return kCliUsage;
        }
    } else if (command == "reset" || command == "show") {
        if (args.size() != 1) {
            err << "glazolad-cli: у команды " << command << " нет аргументов.\n" << kUsage;
            return kCliUsage;
        }
    } else if (command == "-h" || command == "--help" || command == "help") {
        out << kUsage;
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
        // Where one client alone may hold an output, this one is refused
        // while the program or a holder of ours keeps them: any answer on
        // the channel tells that one of them runs.
        if (display->rampEndsWithClient() && session.handOff && session.handOff("state")) {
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
            (crtcs.empty() ? err : out) << *reason << "\n";
        }
        return crtcs.empty() ? kCliFailed : kCliOk;
    }

    MonitorFunctions monitor(*display, speaker, messages);
    if (!monitor.SetBrightAndCont(brightness, contrast)) {
        // An overflow has been reported already; otherwise no screen took it.
        if (computeRamp(brightness, contrast).ok()) {
            const auto reason = gammaUnavailableReason(*display);
            err << "glazolad-cli: " << (reason ? *reason : "дисплей не принял гамму.") << "\n";
        }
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
