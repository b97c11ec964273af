#pragma once
// The display's gamma ramps. The only service through which the program
// changes what the screen shows.
//
// Lifecycle: an implementation connects when it is created and learns the
// display's CRTCs and the gamma size of each; setRamp() may be called any
// number of times; destroying it closes the connection and leaves the last
// ramp in force (putting the neutral ramp back is the caller's decision).

#include "core/ramp.h"

#include <cstdint>
#include <string>
#include <vector>

namespace glazolad {

// One CRTC as the display reports it. gammaSize 0 means it offers no gamma.
struct CrtcInfo {
    std::string name; // name of the first output it drives, or its id
    std::uint32_t id = 0;
    int gammaSize = 0;                           // entries per channel
    std::vector<std::uint16_t> red, green, blue; // its current ramp, gammaSize each
};

class Display {
public:
    virtual ~Display() = default;

    // Loads the 256-entry ramp on every active CRTC that offers gamma,
    // resampled to each CRTC's gamma size. True when every such CRTC took it;
    // false when any refused it, when none offers gamma, or with no display.
    virtual bool setRamp(const GammaRamp& ramp) = 0;

    // The CRTCs and their current ramps, read back from the display. Where
    // the display cannot tell a ramp back (rampsReadBack() false) the ramps
    // are empty and only names and gamma sizes are told.
    virtual std::vector<CrtcInfo> crtcs() = 0;

    // Whether crtcs() reads the loaded ramps back.
    virtual bool rampsReadBack() const { return true; }

    // Whether the display gives its own ramp back as soon as the client that
    // loaded one goes away: then a ramp lasts only while this object lives.
    virtual bool rampEndsWithClient() const { return false; }

    // For such a display: lets every output go now, so that the desktop puts
    // its own ramp back and another client may take the outputs, and returns
    // once the desktop has taken that in. Nothing is loaded afterwards.
    virtual void releaseOutputs() {}

    // Why no ramp of this display's can change the picture whatever its
    // CRTCs say, in Russian (the desktop offers programs no ramp at all);
    // empty for a display that may take one.
    virtual std::string refusal() const { return {}; }

    // A descriptor to watch for reading, on which the display reports its
    // changes (a monitor plugged in); -1 when it reports none. Whenever it is
    // readable, call processEvents(): it answers the changes without
    // blocking, and is false once the display is lost (stop watching then).
    virtual int fileDescriptor() const { return -1; }
    virtual bool processEvents() { return true; }
};

} // namespace glazolad
