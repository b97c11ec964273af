#include "platform/x11/display_x11.h"

#include "platform/x11/xcb_connection.h"

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <cmath>
#include <cstdlib>

namespace glazolad {

namespace {

// Rounds of "a change came in while answering the previous one" taken in one
// call. Only a server that changes its outputs without pause reaches it; what
// is left is answered by the next call of any kind (the program loads a ramp
// at least once a minute while it is switched on).
constexpr int kMaxChangeRounds = 16;

} // namespace

X11Display::X11Display(const std::string& displayName) {
    const XcbScreen screen = connectToDisplay(displayName);
    if (!screen.connection) {
        return;
    }
    xcb_connection_t* c = screen.connection;
    m_connection = c;
    m_root = screen.root;

    Reply<xcb_randr_query_version_reply_t> version(
        xcb_randr_query_version_reply(c, xcb_randr_query_version(c, 1, 2), nullptr));
    m_randr = version && (version->major_version > 1 ||
                          (version->major_version == 1 && version->minor_version >= 2));
    if (m_randr) {
        m_randrFirstEvent = xcb_get_extension_data(c, &xcb_randr_id)->first_event;
        // Listen before learning the CRTCs, so that no change can fall between
        // the two. The server may answer the selection with a report of a
        // change made since this client connected, sent ahead of the reply:
        // it is queued by the time the check returns, and the list learnt
        // right after covers it, so it is dropped here.
        xcb_generic_error_t* error = xcb_request_check(
            c, xcb_randr_select_input_checked(c, m_root,
                                              XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE |
                                                  XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE |
                                                  XCB_RANDR_NOTIFY_MASK_OUTPUT_CHANGE));
        std::free(error);
        takeChanges(false);
    }
    refresh();
}

X11Display::~X11Display() {
    if (m_connection) {
        xcb_disconnect(m_connection);
    }
}

int X11Display::fileDescriptor() const {
    return m_connection ? xcb_get_file_descriptor(m_connection) : -1;
}

void X11Display::refresh() {
    learnCrtcs();
    settle();
}

bool X11Display::processEvents() {
    if (!m_connection || xcb_connection_has_error(m_connection)) {
        return false;
    }
    if (takeChanges(true)) {
        answerChange();
        settle();
    }
    return !xcb_connection_has_error(m_connection);
}

void X11Display::answerChange() {
    learnCrtcs();
    if (m_lastRamp) {
        loadRamp(*m_lastRamp);
        ++m_reloads;
    }
}

// Takes every event out of the connection: only those already read off the
// socket (readSocket false), or those too that wait on it (true). True when
// any of them reports a change of the screen, a CRTC or an output. Errors of
// requests whose replies were not awaited come this way too and are dropped.
bool X11Display::takeChanges(bool readSocket) {
    bool changed = false;
    xcb_connection_t* c = m_connection;
    while (xcb_generic_event_t* event =
               readSocket ? xcb_poll_for_event(c) : xcb_poll_for_queued_event(c)) {
        const std::uint8_t type = event->response_type & 0x7f;
        if (m_randr && type == m_randrFirstEvent + XCB_RANDR_SCREEN_CHANGE_NOTIFY) {
            changed = true;
        } else if (m_randr && type == m_randrFirstEvent + XCB_RANDR_NOTIFY) {
            const auto* notify = reinterpret_cast<const xcb_randr_notify_event_t*>(event);
            changed = changed || notify->subCode == XCB_RANDR_NOTIFY_CRTC_CHANGE ||
                      notify->subCode == XCB_RANDR_NOTIFY_OUTPUT_CHANGE;
        }
        std::free(event);
    }
    return changed;
}

// Every round trip lets xcb read whatever the server sent before the reply
// into its own queue, where the descriptor no longer shows it. So each call
// that waits for a reply ends here, answering the changes that came in
// meanwhile (and those that come in while answering them).
bool X11Display::settle() {
    if (!m_connection) {
        return false;
    }
    bool answered = false;
    for (int round = 0; round < kMaxChangeRounds && takeChanges(false); ++round) {
        answered = true;
        answerChange();
    }
    return answered;
}

void X11Display::learnCrtcs() {
    m_crtcs.clear();
    if (!m_connection || !m_randr) {
        return;
    }
    xcb_connection_t* c = m_connection;
    Reply<xcb_randr_get_screen_resources_current_reply_t> res(
        xcb_randr_get_screen_resources_current_reply(
            c, xcb_randr_get_screen_resources_current(c, m_root), nullptr));
    if (!res) {
        return;
    }
    const xcb_randr_crtc_t* ids = xcb_randr_get_screen_resources_current_crtcs(res.get());
    const int count = xcb_randr_get_screen_resources_current_crtcs_length(res.get());

    // Ask for everything first and collect the replies after: one round trip.
    std::vector<xcb_randr_get_crtc_info_cookie_t> infoCookies;
    std::vector<xcb_randr_get_crtc_gamma_size_cookie_t> sizeCookies;
    for (int i = 0; i < count; ++i) {
        infoCookies.push_back(xcb_randr_get_crtc_info(c, ids[i], res->config_timestamp));
        sizeCookies.push_back(xcb_randr_get_crtc_gamma_size(c, ids[i]));
    }
    for (int i = 0; i < count; ++i) {
        Reply<xcb_randr_get_crtc_info_reply_t> info(
            xcb_randr_get_crtc_info_reply(c, infoCookies[i], nullptr));
        Reply<xcb_randr_get_crtc_gamma_size_reply_t> size(
            xcb_randr_get_crtc_gamma_size_reply(c, sizeCookies[i], nullptr));
        // A CRTC with no mode drives nothing: not active.
        if (!info || info->mode == XCB_NONE) {
            continue;
        }
        Crtc crtc{ids[i], size ? size->size : 0, std::to_string(ids[i])};
        if (xcb_randr_get_crtc_info_outputs_length(info.get()) > 0) {
            const xcb_randr_output_t output = xcb_randr_get_crtc_info_outputs(info.get())[0];
            Reply<xcb_randr_get_output_info_reply_t> out(xcb_randr_get_output_info_reply(
                c, xcb_randr_get_output_info(c, output, res->config_timestamp), nullptr));
            if (out) {
                crtc.name.assign(
                    reinterpret_cast<const char*>(xcb_randr_get_output_info_name(out.get())),
                    static_cast<std::size_t>(xcb_randr_get_output_info_name_length(out.get())));
            }
        }
        m_crtcs.push_back(std::move(crtc));
    }
}

bool X11Display::setRamp(const GammaRamp& ramp) {
    m_lastRamp = ramp;
    const bool loaded = loadRamp(ramp);
    // A change answered meanwhile loaded the same ramp again, on the CRTCs as
    // they are now: that load's outcome is the one that holds.
    return settle() ? m_lastLoadTaken : loaded;
}

bool X11Display::loadRamp(const GammaRamp& ramp) {
    m_lastLoadTaken = false;
    if (!m_connection || xcb_connection_has_error(m_connection)) {
        return false;
    }
    xcb_connection_t* c = m_connection;
    std::vector<xcb_void_cookie_t> cookies;
    cookies.reserve(m_crtcs.size());
    for (const Crtc& crtc : m_crtcs) {
        if (crtc.gammaSize <= 0) {
            continue;
        }
        const auto size = static_cast<std::uint16_t>(crtc.gammaSize);
        if (crtc.gammaSize == 256) {
            cookies.push_back(xcb_randr_set_crtc_gamma_checked(c, crtc.id, size, &ramp[0],
                                                               &ramp[256], &ramp[512]));
        } else {
            const auto r = resampleChannel(&ramp[0], crtc.gammaSize);
            const auto g = resampleChannel(&ramp[256], crtc.gammaSize);
            const auto b = resampleChannel(&ramp[512], crtc.gammaSize);
            cookies.push_back(
                xcb_randr_set_crtc_gamma_checked(c, crtc.id, size, r.data(), g.data(), b.data()));
        }
    }
    if (cookies.empty()) {
        return false;
    }
    // Each CRTC takes or refuses its ramp on its own; all were sent before the
    // first check, so this costs a single round trip.
    bool all = true;
    for (xcb_void_cookie_t cookie : cookies) {
        if (xcb_generic_error_t* error = xcb_request_check(c, cookie)) {
            std::free(error);
            all = false;
        }
    }
    m_lastLoadTaken = all;
    return all;
}

std::vector<CrtcInfo> X11Display::crtcs() {
    std::vector<CrtcInfo> result = readCrtcs();
    // A change came in while reading: read what holds now.
    if (settle()) {
        result = readCrtcs();
        settle();
    }
    return result;
}

std::vector<CrtcInfo> X11Display::readCrtcs() {
    std::vector<CrtcInfo> result;
    if (!m_connection) {
        return result;
    }
    xcb_connection_t* c = m_connection;
    for (const Crtc& crtc : m_crtcs) {
        CrtcInfo info{crtc.name, crtc.id, crtc.gammaSize, {}, {}, {}};
        if (crtc.gammaSize > 0) {
            Reply<xcb_randr_get_crtc_gamma_reply_t> gamma(
                xcb_randr_get_crtc_gamma_reply(c, xcb_randr_get_crtc_gamma(c, crtc.id), nullptr));
            if (gamma) {
                const int n = xcb_randr_get_crtc_gamma_red_length(gamma.get());
                const std::uint16_t* r = xcb_randr_get_crtc_gamma_red(gamma.get());
                const std::uint16_t* g = xcb_randr_get_crtc_gamma_green(gamma.get());
                const std::uint16_t* b = xcb_randr_get_crtc_gamma_blue(gamma.get());
                info.red.assign(r, r + n);
                info.green.assign(g, g + n);
                info.blue.assign(b, b + n);
            }
        }
        result.push_back(std::move(info));
    }
    return result;
}

} // namespace glazolad
