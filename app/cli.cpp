#include "app/cli.h"

#include "engine/monitor_functions.h"
#include "platform/display_x11.h"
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

int runCli(const std::vector<std::string>& args, Display* display, Speaker& speaker,
           MessageService& messages, std::ostream& out, std::ostream& err, bool waylandSession) {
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

    if (!display) {
        err << "glazolad-cli: нет связи с X-дисплеем; проверьте переменную DISPLAY.\n";
        return kCliFailed;
    }

    if (command == "show") {
        const auto crtcs = display->crtcs();
        for (const CrtcInfo& crtc : crtcs) {
            out << crtc.name << ": размер гаммы " << crtc.gammaSize << ", " << describeRamp(crtc)
                << "\n";
        }
        if (const auto reason = gammaUnavailableReason(crtcs, waylandSession)) {
            (crtcs.empty() ? err : out) << *reason << "\n";
        }
        return crtcs.empty() ? kCliFailed : kCliOk;
    }

    MonitorFunctions monitor(*display, speaker, messages);
    if (!monitor.SetBrightAndCont(brightness, contrast)) {
        // An overflow has been reported already; otherwise the display said no.
        if (computeRamp(brightness, contrast).ok()) {
            err << "glazolad-cli: дисплей не принял гамму.\n";
        }
        return kCliFailed;
    }
    return kCliOk;
}

} // namespace glazolad
