#pragma once
// The display service over GDI: the ramp on every display attached to the
// desktop, each through a device context of its own (CreateDCW on the display
// device's name; GetDC(NULL) would reach the primary display alone).
//
// Windows drops the ramps on a change of displays or modes, on a resume from
// sleep and when a locked session is unlocked. A hidden top-level window of
// the service's own hears of these (WM_DISPLAYCHANGE, WM_POWERBROADCAST,
// WM_WTSSESSION_CHANGE): when the thread that created the service pumps its
// messages, the last ramp setRamp() was asked for is loaded once more on
// every display attached then. Before the first setRamp() nothing is loaded.
//
// Windows refuses a ramp far from the identity unless the machine's gamma
// range policy allows it. Such a refusal is not fought (the policy is the
// machine owner's, the program never writes it): takeRefusalReport() tells
// it once per display, in Russian, with its cause.

#include "core/display.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace glazolad::win32 {

// One channel after another, 256 words each: the layout of SetDeviceGammaRamp.
using DeviceRamp = std::array<std::uint16_t, 768>;

// The system's displays and their ramps; the GDI calls in the real service, a
// fake in tests.
class GammaDevices {
public:
    virtual ~GammaDevices() = default;
    // The device names (\\.\DISPLAY1 …) of the displays attached to the desktop.
    virtual std::vector<std::wstring> attached() = 0;
    virtual bool setRamp(const std::wstring& device, const DeviceRamp& ramp) = 0;
    // nullopt when the device offers no ramp at all.
    virtual std::optional<DeviceRamp> ramp(const std::wstring& device) = 0;
};

// EnumDisplayDevicesW, CreateDCW(L"DISPLAY", name), Set/GetDeviceGammaRamp, DeleteDC.
class GdiGammaDevices final : public GammaDevices {
public:
    std::vector<std::wstring> attached() override;
    bool setRamp(const std::wstring& device, const DeviceRamp& ramp) override;
    std::optional<DeviceRamp> ramp(const std::wstring& device) override;
};

class Win32Display final : public Display {
public:
    // On the system's displays, with the window that hears of their changes.
    Win32Display();
    // On devices (which must outlive it); with the window that hears of
    // changes when listen is true, otherwise the caller calls answerChange().
    explicit Win32Display(GammaDevices& devices, bool listen = false);
    ~Win32Display() override;
    Win32Display(const Win32Display&) = delete;
    Win32Display& operator=(const Win32Display&) = delete;

    // Loads ramp on every attached display. True when every one took it;
    // false when any refused it or none is attached.
    bool setRamp(const GammaRamp& ramp) override;
    // Each attached display as a CRTC: its device name, its index, gamma size
    // 256 and its ramp; gamma size 0 for one that offers none.
    std::vector<CrtcInfo> crtcs() override;

    // The displays that refused a ramp and were not told of before, in one
    // Russian text with the cause; nullopt when there is nothing new.
    std::optional<std::string> takeRefusalReport();

    // Loads the last ramp again on every display attached now (what the
    // window does on a change); nothing before the first setRamp().
    void answerChange();
    // Takes in the window's pending messages without waiting.
    void processMessages();
    // The window that hears of changes; null without one.
    void* window() const;
    // How many times a change made the last ramp be loaded again.
    int reloads() const { return m_reloads; }

private:
    struct Window;
    bool load(const GammaRamp& ramp);

    std::unique_ptr<GammaDevices> m_owned;
    GammaDevices& m_devices;
    std::unique_ptr<Window> m_window;
    std::optional<GammaRamp> m_last;
    std::vector<std::wstring> m_refusedNow; // refused by the last load, not yet told
    std::set<std::wstring> m_told;          // refusals told already
    std::set<std::wstring> m_withoutRamp;   // of these, the ones offering no ramp at all
    int m_reloads = 0;
};

// The Russian text for displays that refused a ramp: names of those that
// offer no ramp at all, and of those that refused this one.
std::string refusalReport(const std::vector<std::string>& withoutRamp,
                          const std::vector<std::string>& refused);

} // namespace glazolad::win32
