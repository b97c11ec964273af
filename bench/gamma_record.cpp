// gamma_record: counts ramp loads from outside the programs that make them.
// Through the X server's RECORD extension it sees every client's RandR
// SetCrtcGamma request, and the pointer's presses, releases and moves, each
// dated by the server as it handles it. Nothing sits between the clients and
// the server, so what is counted runs at its own speed.
//
//   gamma_record
//
// It records until its standard input ends, then takes in everything the
// server still holds and ends. Lines on standard output, times in
// milliseconds of the server's clock:
//   ready
//   gamma T client=0xBASE crtc=0xID size=N ramp=HASH
//                                  one CRTC's ramp set by a client (BASE: the
//                                  client's resource base; HASH tells ramps apart)
//   press T | release T | motion T            the pointer
// Exit 2 when the display or RECORD or RandR cannot be reached.

#include <xcb/randr.h>
#include <xcb/record.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <poll.h>
#include <unistd.h>

namespace {

struct Disconnect {
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};
using Connection = std::unique_ptr<xcb_connection_t, Disconnect>;

// RandR's request number of SetCrtcGamma.
constexpr std::uint8_t kSetCrtcGamma = 24;

std::uint32_t word32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

std::uint16_t word16(const std::uint8_t* p) {
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

// The requests a client sent, each after the time the server handled it.
void printRequests(const std::uint8_t* p, const std::uint8_t* end, std::uint8_t randr,
                   std::uint32_t client) {
    while (end - p >= 8) {
        const std::uint32_t time = word32(p);
        const std::uint8_t* request = p + 4;
        std::size_t length = std::size_t{word16(request + 2)} * 4;
        if (length == 0 && end - request >= 8) { // BIG-REQUESTS: the length follows
            length = std::size_t{word32(request + 4)} * 4;
        }
        if (length < 4 || static_cast<std::size_t>(end - request) < length) {
            return;
        }
        if (request[0] == randr && request[1] == kSetCrtcGamma && length >= 12) {
            // FNV-1a of the three channels: equal ramps give equal hashes.
            std::uint64_t hash = 14695981039346656037ull;
            for (const std::uint8_t* b = request + 12; b < request + length; ++b) {
                hash = (hash ^ *b) * 1099511628211ull;
            }
            std::printf("gamma %u client=0x%x crtc=0x%x size=%u ramp=%016llx\n", time, client,
                        word32(request + 4), word16(request + 8),
                        static_cast<unsigned long long>(hash));
        }
        p = request + length;
    }
}

// Core pointer events, 32 bytes each, after the time the server made them.
void printEvents(const std::uint8_t* p, const std::uint8_t* end) {
    while (end - p >= 36) {
        const std::uint32_t time = word32(p);
        switch (p[4] & 0x7f) {
        case XCB_BUTTON_PRESS:
            std::printf("press %u\n", time);
            break;
        case XCB_BUTTON_RELEASE:
            std::printf("release %u\n", time);
            break;
        case XCB_MOTION_NOTIFY:
            std::printf("motion %u\n", time);
            break;
        default:
            break;
        }
        p += 36;
    }
}

} // namespace

int main() {
    // RECORD wants two connections: one that sets the recording up, and one
    // that receives the recorded protocol and does nothing else.
    const Connection controlConnection(xcb_connect(nullptr, nullptr));
    const Connection dataConnection(xcb_connect(nullptr, nullptr));
    xcb_connection_t* control = controlConnection.get();
    xcb_connection_t* data = dataConnection.get();
    if (xcb_connection_has_error(control) || xcb_connection_has_error(data)) {
        std::fprintf(stderr, "gamma_record: no X display\n");
        return 2;
    }
    const xcb_query_extension_reply_t* record = xcb_get_extension_data(control, &xcb_record_id);
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(control, &xcb_randr_id);
    if (!record || !record->present || !randr || !randr->present) {
        std::fprintf(stderr, "gamma_record: the display has no RECORD or no RandR\n");
        return 2;
    }

    xcb_record_range_t range{};
    range.ext_requests.major = {randr->major_opcode, randr->major_opcode};
    range.ext_requests.minor = {kSetCrtcGamma, kSetCrtcGamma};
    range.device_events = {XCB_BUTTON_PRESS, XCB_MOTION_NOTIFY};
    const xcb_record_client_spec_t clients = XCB_RECORD_CS_ALL_CLIENTS;
    const xcb_record_context_t context = xcb_generate_id(control);
    xcb_generic_error_t* error = xcb_request_check(
        control, xcb_record_create_context_checked(control, context,
                                                   XCB_RECORD_H_TYPE_FROM_SERVER_TIME |
                                                       XCB_RECORD_H_TYPE_FROM_CLIENT_TIME,
                                                   1, 1, &clients, &range));
    if (error) {
        std::fprintf(stderr, "gamma_record: the server refused the recording (error %u)\n",
                     error->error_code);
        std::free(error);
        return 2;
    }

    // The recorded protocol comes as a stream of replies to the one enabling
    // request. An end of standard input asks the server to stop: it then
    // sends whatever it still holds and a last reply that ends the data.
    const xcb_record_enable_context_cookie_t cookie = xcb_record_enable_context(data, context);
    xcb_flush(data);
    bool ending = false;
    while (true) {
        void* received = nullptr;
        xcb_generic_error_t* failed = nullptr;
        if (!xcb_poll_for_reply(data, cookie.sequence, &received, &failed)) {
            if (xcb_connection_has_error(data)) {
                return 2;
            }
            pollfd fds[2] = {{xcb_get_file_descriptor(data), POLLIN, 0}, {0, POLLIN, 0}};
            ::poll(fds, ending ? 1 : 2, -1);
            if (!ending && (fds[1].revents & (POLLIN | POLLHUP))) {
                char buffer[256];
                if (::read(0, buffer, sizeof buffer) <= 0) {
                    ending = true;
                    xcb_record_disable_context(control, context);
                    xcb_flush(control);
                }
            }
            continue;
        }
        if (failed) {
            std::free(failed);
            return 2;
        }
        auto* reply = static_cast<xcb_record_enable_context_reply_t*>(received);
        const std::uint8_t* p = xcb_record_enable_context_data(reply);
        const std::uint8_t* end = p + xcb_record_enable_context_data_length(reply);
        const std::uint8_t category = reply->category;
        switch (category) {
        case 0: // from the server
            printEvents(p, end);
            break;
        case 1: // from a client
            printRequests(p, end, randr->major_opcode, reply->xid_base);
            break;
        case 4: // start of data
            std::printf("ready\n");
            break;
        default:
            break;
        }
        std::fflush(stdout);
        std::free(reply);
        if (category == 5) { // end of data
            return 0;
        }
    }
}
