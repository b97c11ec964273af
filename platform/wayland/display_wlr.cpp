#include "platform/wayland/display_wlr.h"

#include "platform/gamma_resample.h"

#include "wlr-gamma-control-unstable-v1-client-protocol.h"

#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

namespace glazolad {

namespace {

// wl_output 4 tells the output's name ("DP-1"); older compositors leave it
// to the global's number.
constexpr std::uint32_t kOutputVersion = 4;

void ignoreGeometry(void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                    std::int32_t, const char*, const char*, std::int32_t) {}
void ignoreMode(void*, wl_output*, std::uint32_t, std::int32_t, std::int32_t, std::int32_t) {}
void ignoreDone(void*, wl_output*) {}
void ignoreScale(void*, wl_output*, std::int32_t) {}
void ignoreDescription(void*, wl_output*, const char*) {}

// Writes all of bytes, whatever a signal interrupts.
bool writeAll(int fd, const void* data, std::size_t bytes) {
    const auto* p = static_cast<const char*>(data);
    while (bytes > 0) {
        const ssize_t n = ::write(fd, p, bytes);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        p += n;
        bytes -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

std::vector<std::uint16_t> gammaTable(const GammaRamp& ramp, int size) {
    std::vector<std::uint16_t> table;
    if (size <= 0) {
        return table;
    }
    table.reserve(static_cast<std::size_t>(size) * 3);
    for (int channel = 0; channel < 3; ++channel) {
        const auto part = resampleChannel(&ramp[static_cast<std::size_t>(channel) * 256], size);
        table.insert(table.end(), part.begin(), part.end());
    }
    return table;
}

WlrDisplay::WlrDisplay(const std::string& socketName) {
    m_display = wl_display_connect(socketName.empty() ? nullptr : socketName.c_str());
    if (!m_display) {
        return;
    }
    static const wl_registry_listener registryListener{&WlrDisplay::onGlobal,
                                                       &WlrDisplay::onGlobalRemove};
    m_registry = wl_display_get_registry(m_display);
    wl_registry_add_listener(m_registry, &registryListener, this);
    // The first round trip brings the globals; the manager may be listed
    // after the outputs, so the controls are asked for once all are known,
    // and the second brings their sizes (or refusals) and the outputs' names.
    roundtrip();
    m_newOutputs = false;
    for (auto& output : m_outputs) {
        takeControl(*output);
    }
    roundtrip();
}

WlrDisplay::~WlrDisplay() {
    if (!m_display) {
        return;
    }
    for (auto& output : m_outputs) {
        release(*output);
    }
    if (m_manager) {
        zwlr_gamma_control_manager_v1_destroy(m_manager);
    }
    if (m_registry) {
        wl_registry_destroy(m_registry);
    }
    // The destroy requests must reach the compositor before the connection
    // ends for it to hand the outputs back in order; a lost connection hands
    // them back as well.
    wl_display_flush(m_display);
    wl_display_disconnect(m_display);
}

void WlrDisplay::onGlobal(void* data, wl_registry* registry, std::uint32_t name,
                          const char* interface, std::uint32_t version) {
    auto* self = static_cast<WlrDisplay*>(data);
    if (std::strcmp(interface, zwlr_gamma_control_manager_v1_interface.name) == 0 &&
        !self->m_manager) {
        self->m_manager = static_cast<zwlr_gamma_control_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_gamma_control_manager_v1_interface, 1));
    } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
        static const wl_output_listener outputListener{
            ignoreGeometry,   ignoreMode, ignoreDone, ignoreScale, &WlrDisplay::onOutputName,
            ignoreDescription};
        auto output = std::make_unique<Output>();
        output->globalName = name;
        output->name = "wl_output " + std::to_string(name);
        output->output = static_cast<wl_output*>(wl_registry_bind(
            registry, name, &wl_output_interface, std::min(version, kOutputVersion)));
        wl_output_add_listener(output->output, &outputListener, output.get());
        // Only a ramp loaded after this output appeared counts as its own.
        output->loaded = !self->m_lastRamp;
        self->m_outputs.push_back(std::move(output));
        self->m_newOutputs = true;
    }
}

void WlrDisplay::onGlobalRemove(void* data, wl_registry*, std::uint32_t name) {
    auto* self = static_cast<WlrDisplay*>(data);
    auto& outputs = self->m_outputs;
    const auto it = std::find_if(outputs.begin(), outputs.end(),
                                 [name](const auto& o) { return o->globalName == name; });
    if (it != outputs.end()) {
        release(**it);
        outputs.erase(it);
    }
}

void WlrDisplay::onOutputName(void* data, wl_output*, const char* name) {
    static_cast<Output*>(data)->name = name;
}

void WlrDisplay::onGammaSize(void* data, zwlr_gamma_control_v1*, std::uint32_t size) {
    auto* output = static_cast<Output*>(data);
    // Sizes beyond what a table of 16-bit words in one file could be are no
    // size at all.
    output->gammaSize = size <= (1u << 20) ? static_cast<int>(size) : 0;
}

void WlrDisplay::onFailed(void* data, zwlr_gamma_control_v1* control) {
    auto* output = static_cast<Output*>(data);
    // The object is inert from now on; it only waits to be destroyed.
    zwlr_gamma_control_v1_destroy(control);
    output->control = nullptr;
    output->gammaSize = 0;
    output->failed = true;
    output->failedDuringLoad = true;
}

void WlrDisplay::takeControl(Output& output) {
    if (!m_manager || output.control || output.failed) {
        return;
    }
    static const zwlr_gamma_control_v1_listener controlListener{&WlrDisplay::onGammaSize,
                                                                &WlrDisplay::onFailed};
    output.control = zwlr_gamma_control_manager_v1_get_gamma_control(m_manager, output.output);
    zwlr_gamma_control_v1_add_listener(output.control, &controlListener, &output);
}

void WlrDisplay::release(Output& output) {
    if (output.control) {
        zwlr_gamma_control_v1_destroy(output.control);
        output.control = nullptr;
    }
    if (output.output) {
        if (wl_output_get_version(output.output) >= WL_OUTPUT_RELEASE_SINCE_VERSION) {
            wl_output_release(output.output);
        } else {
            wl_output_destroy(output.output);
        }
        output.output = nullptr;
    }
}

bool WlrDisplay::alive() const {
    return m_display && wl_display_get_error(m_display) == 0;
}

bool WlrDisplay::roundtrip() {
    return alive() && wl_display_roundtrip(m_display) >= 0;
}

int WlrDisplay::fileDescriptor() const {
    return m_display ? wl_display_get_fd(m_display) : -1;
}

// Sends the ramp to one output in a file of its own. The file is rewound
// after writing: some compositors read it from where its offset stands, and
// a table read short is a protocol error that ends the connection.
bool WlrDisplay::loadOn(Output& output, const GammaRamp& ramp) {
    if (!output.control || output.gammaSize <= 0) {
        return false;
    }
    const std::vector<std::uint16_t> table = gammaTable(ramp, output.gammaSize);
    const int fd = ::memfd_create("glazolad-gamma", MFD_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const std::size_t bytes = table.size() * sizeof(std::uint16_t);
    const bool written = writeAll(fd, table.data(), bytes) && ::lseek(fd, 0, SEEK_SET) == 0;
    if (written) {
        // The request carries a duplicate of the descriptor: ours may close.
        zwlr_gamma_control_v1_set_gamma(output.control, fd);
    }
    ::close(fd);
    return written;
}

bool WlrDisplay::setRamp(const GammaRamp& ramp) {
    m_lastRamp = ramp;
    if (!alive()) {
        return false;
    }
    bool any = false;
    bool all = true;
    for (auto& output : m_outputs) {
        output->failedDuringLoad = false;
        if (!output->control || output->gammaSize <= 0) {
            output->loaded = false;
            continue;
        }
        any = true;
        output->loaded = loadOn(*output, ramp);
        all = all && output->loaded;
    }
    // A refusal comes as `failed` on the control; the round trip brings it,
    // and the end of the connection should the table have been refused as
    // malformed.
    if (!roundtrip()) {
        return false;
    }
    for (const auto& output : m_outputs) {
        if (output->failedDuringLoad) {
            output->loaded = false;
            all = false;
        }
    }
    answerNewOutputs();
    return any && all;
}

// Outputs that appeared (during any call) get their control, then, once its
// size is known, the last ramp.
void WlrDisplay::answerNewOutputs() {
    while (m_newOutputs && alive()) {
        m_newOutputs = false;
        for (auto& output : m_outputs) {
            takeControl(*output);
        }
        if (!roundtrip()) {
            return;
        }
        if (!m_lastRamp) {
            continue;
        }
        bool sent = false;
        for (auto& output : m_outputs) {
            if (!output->loaded && output->control && output->gammaSize > 0) {
                output->loaded = loadOn(*output, *m_lastRamp);
                sent = sent || output->loaded;
                ++m_reloads;
            }
        }
        if (sent) {
            roundtrip();
        }
    }
}

bool WlrDisplay::processEvents() {
    if (!alive()) {
        return false;
    }
    while (wl_display_prepare_read(m_display) != 0) {
        if (wl_display_dispatch_pending(m_display) < 0) {
            return false; // the queue stays full once the connection has failed
        }
    }
    wl_display_flush(m_display);
    pollfd watched{wl_display_get_fd(m_display), POLLIN, 0};
    if (::poll(&watched, 1, 0) > 0) {
        wl_display_read_events(m_display);
    } else {
        wl_display_cancel_read(m_display);
    }
    wl_display_dispatch_pending(m_display);
    answerNewOutputs();
    return alive();
}

void WlrDisplay::releaseOutputs() {
    for (auto& output : m_outputs) {
        if (output->control) {
            zwlr_gamma_control_v1_destroy(output->control);
            output->control = nullptr;
        }
        output->gammaSize = 0;
        output->failed = true; // never taken again by this object
    }
    // The compositor answers the round trip after the destroy requests.
    roundtrip();
}

std::vector<CrtcInfo> WlrDisplay::crtcs() {
    if (roundtrip()) {
        answerNewOutputs();
    }
    std::vector<CrtcInfo> result;
    if (!alive()) {
        return result;
    }
    for (const auto& output : m_outputs) {
        result.push_back(CrtcInfo{output->name, output->globalName, output->gammaSize, {}, {}, {}});
    }
    return result;
}

} // namespace glazolad
