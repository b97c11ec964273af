// Reads a screen's gamma ramps back for the tests of the Windows build under
// Wine. Wine loads a program's ramp through the XFree86-VidMode extension;
// the Linux build loads its own through RandR. Prints one line per channel
// source:
//   ramp_readback vidmode   the VidMode ramp of screen 0: SIZE w1 … w(3*SIZE)
//   ramp_readback randr     the RandR ramp of the first CRTC driving an output
//   ramp_readback identity  loads the identity on VidMode and every CRTC
// Exits with 1 when the display or the extension is missing.
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/xf86vmode.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

void printRamp(int size, const unsigned short* r, const unsigned short* g, const unsigned short* b) {
    std::printf("%d", size);
    for (const unsigned short* channel : {r, g, b}) {
        for (int i = 0; i < size; ++i) {
            std::printf(" %u", channel[i]);
        }
    }
    std::printf("\n");
}

std::vector<unsigned short> identity(int size) {
    std::vector<unsigned short> ramp(static_cast<std::size_t>(size));
    for (int i = 0; i < size; ++i) {
        ramp[static_cast<std::size_t>(i)] =
            static_cast<unsigned short>(size > 1 ? i * 65535 / (size - 1) : 0);
    }
    return ramp;
}

int vidmode(Display* dpy, bool reset) {
    int event = 0, error = 0, size = 0;
    if (!XF86VidModeQueryExtension(dpy, &event, &error) ||
        !XF86VidModeGetGammaRampSize(dpy, DefaultScreen(dpy), &size) || size <= 0) {
        std::fprintf(stderr, "ramp_readback: no VidMode gamma ramp\n");
        return 1;
    }
    std::vector<unsigned short> r(static_cast<std::size_t>(size)), g(r), b(r);
    if (reset) {
        r = g = b = identity(size);
        return XF86VidModeSetGammaRamp(dpy, DefaultScreen(dpy), size, r.data(), g.data(), b.data())
                   ? 0
                   : 1;
    }
    if (!XF86VidModeGetGammaRamp(dpy, DefaultScreen(dpy), size, r.data(), g.data(), b.data())) {
        return 1;
    }
    printRamp(size, r.data(), g.data(), b.data());
    return 0;
}

int randr(Display* dpy, bool reset) {
    XRRScreenResources* res = XRRGetScreenResourcesCurrent(dpy, DefaultRootWindow(dpy));
    if (!res) {
        return 1;
    }
    int status = 1;
    for (int i = 0; i < res->ncrtc; ++i) {
        XRRCrtcInfo* info = XRRGetCrtcInfo(dpy, res, res->crtcs[i]);
        const bool active = info && info->noutput > 0;
        XRRFreeCrtcInfo(info);
        if (!active) {
            continue;
        }
        XRRCrtcGamma* gamma = XRRGetCrtcGamma(dpy, res->crtcs[i]);
        if (!gamma) {
            continue;
        }
        if (reset) {
            const auto id = identity(gamma->size);
            std::memcpy(gamma->red, id.data(), id.size() * sizeof id[0]);
            std::memcpy(gamma->green, id.data(), id.size() * sizeof id[0]);
            std::memcpy(gamma->blue, id.data(), id.size() * sizeof id[0]);
            XRRSetCrtcGamma(dpy, res->crtcs[i], gamma);
            status = 0;
        } else if (status != 0) {
            printRamp(gamma->size, gamma->red, gamma->green, gamma->blue);
            status = 0;
        }
        XRRFreeGamma(gamma);
    }
    XRRFreeScreenResources(res);
    return status;
}

} // namespace

int main(int argc, char** argv) {
    const char* what = argc > 1 ? argv[1] : "";
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "ramp_readback: cannot open the display\n");
        return 1;
    }
    int status = 2;
    if (std::strcmp(what, "vidmode") == 0) {
        status = vidmode(dpy, false);
    } else if (std::strcmp(what, "randr") == 0) {
        status = randr(dpy, false);
    } else if (std::strcmp(what, "identity") == 0) {
        status = vidmode(dpy, true) | randr(dpy, true);
    } else {
        std::fprintf(stderr, "usage: ramp_readback vidmode|randr|identity\n");
    }
    XSync(dpy, False);
    XCloseDisplay(dpy);
    return status;
}
