#pragma once
// Recording fakes of the display, the speaker and the message boxes.

#include "core/display.h"
#include "core/message_service.h"
#include "core/speaker.h"

#include <string>
#include <utility>
#include <vector>

namespace glazolad::testing {

class FakeDisplay final : public Display {
public:
    bool accepts = true;           // what setRamp answers
    std::vector<GammaRamp> loaded; // every ramp handed over, accepted or not

    bool setRamp(const GammaRamp& ramp) override {
        loaded.push_back(ramp);
        return accepts;
    }
    std::vector<CrtcInfo> crtcs() override {
        CrtcInfo crtc{"fake", 1, 256, {}, {}, {}};
        if (!loaded.empty()) {
            const GammaRamp& r = loaded.back();
            crtc.red.assign(r.begin(), r.begin() + 256);
            crtc.green.assign(r.begin() + 256, r.begin() + 512);
            crtc.blue.assign(r.begin() + 512, r.end());
        }
        return {crtc};
    }
};

class FakeSpeaker final : public Speaker {
public:
    std::vector<std::pair<int, int>> beeps; // (hz, ms)
    void beep(int hz, int durationMs) override { beeps.emplace_back(hz, durationMs); }
};

class RecordingMessages final : public MessageService {
public:
    std::vector<std::string> shown;
    void show(const std::string& text) override { shown.push_back(text); }
};

} // namespace glazolad::testing
