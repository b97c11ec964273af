// paint_watch: times a windowed program from its start to its window painted,
// from outside the program. It listens for top-level windows being mapped,
// starts the program, takes the first mapped window of that process whose
// title begins with the given one (Qt may add the program's name after it),
// and reads the window's pixels from the screen until they show a painted
// window rather than an empty one. It then waits for the program to end, so
// that the caller can measure it meanwhile and learns when it has gone.
//
//   paint_watch --title TITLE [--timeout SECONDS] [--save FILE.ppm] -- PROGRAM [ARGS...]
//
// The program starts in paint_watch's folder with its environment. Lines on
// standard output, times in nanoseconds since just before the program's start:
//   pid P
//   mapped T window=0xID WIDTHxHEIGHT+X+Y
//   painted T colours=N reads=R    at the end of the first reading of the pixels that
//                                  shows N colours, after R readings
//   ended S                        the program ended with status S (shell form:
//                                  128 + signal for a signal)
// Exit 1 when no painted window came within the timeout (the program is then
// left running), 2 for bad arguments or no display.
//
// An empty window shows one colour (its background) or the pattern of what is
// behind it (two); a window painted by a widget toolkit shows its controls'
// text, edges and shades. Painted here means at least kPaintedColours
// distinct colours.

#include <xcb/xcb.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unordered_set>
#include <vector>

#include <spawn.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr std::size_t kPaintedColours = 8;

struct Disconnect {
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};
using Connection = std::unique_ptr<xcb_connection_t, Disconnect>;

std::int64_t now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    auto* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return result;
}

std::string textProperty(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property,
                         xcb_atom_t type) {
    auto* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, 0, 4096), nullptr);
    std::string result;
    if (reply && reply->type == type) {
        result.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                      static_cast<std::size_t>(xcb_get_property_value_length(reply)));
    }
    std::free(reply);
    return result;
}

std::uint32_t pidProperty(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property) {
    auto* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, w, property, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    std::uint32_t result = 0;
    if (reply && reply->type == XCB_ATOM_CARDINAL && xcb_get_property_value_length(reply) == 4) {
        std::memcpy(&result, xcb_get_property_value(reply), 4);
    }
    std::free(reply);
    return result;
}

struct Area {
    std::int16_t x = 0, y = 0;
    std::uint16_t width = 0, height = 0;
};

// The window's rectangle on the screen, cut to the screen.
Area onScreen(xcb_connection_t* c, xcb_window_t w, const xcb_screen_t* screen) {
    Area area;
    auto* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
    auto* place = xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, w, screen->root, 0, 0), nullptr);
    if (geometry && place) {
        int x0 = std::max<int>(0, place->dst_x);
        int y0 = std::max<int>(0, place->dst_y);
        int x1 = std::min<int>(screen->width_in_pixels, place->dst_x + geometry->width);
        int y1 = std::min<int>(screen->height_in_pixels, place->dst_y + geometry->height);
        if (x1 > x0 && y1 > y0) {
            area = {static_cast<std::int16_t>(x0), static_cast<std::int16_t>(y0),
                    static_cast<std::uint16_t>(x1 - x0), static_cast<std::uint16_t>(y1 - y0)};
        }
    }
    std::free(geometry);
    std::free(place);
    return area;
}

// Distinct colours in the area of the screen, and the pixels themselves
// (32 bits each, as a depth-24 server sends them).
std::size_t colours(xcb_connection_t* c, xcb_window_t root, const Area& a,
                    std::vector<std::uint32_t>& pixels) {
    auto* image = xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, a.x, a.y, a.width, a.height, 0xffffffffu),
        nullptr);
    if (!image) {
        return 0;
    }
    const std::size_t count = static_cast<std::size_t>(xcb_get_image_data_length(image)) / 4;
    pixels.resize(count);
    std::memcpy(pixels.data(), xcb_get_image_data(image), count * 4);
    std::free(image);
    std::unordered_set<std::uint32_t> seen;
    for (std::uint32_t p : pixels) {
        seen.insert(p & 0xffffffu);
        if (seen.size() >= 4 * kPaintedColours) {
            break; // enough to tell
        }
    }
    return seen.size();
}

void savePpm(const std::string& path, const Area& a, const std::vector<std::uint32_t>& pixels) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        return;
    }
    std::fprintf(f, "P6\n%u %u\n255\n", a.width, a.height);
    for (std::uint32_t p : pixels) {
        const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16),
                                      static_cast<unsigned char>(p >> 8),
                                      static_cast<unsigned char>(p)};
        std::fwrite(rgb, 1, 3, f);
    }
    std::fclose(f);
}

int statusOf(int status) {
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

} // namespace

int main(int argc, char** argv) {
    std::string title;
    std::string save;
    double timeoutSeconds = 20.0;
    int first = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--title" && i + 1 < argc) {
            title = argv[++i];
        } else if (arg == "--timeout" && i + 1 < argc) {
            timeoutSeconds = std::atof(argv[++i]);
        } else if (arg == "--save" && i + 1 < argc) {
            save = argv[++i];
        } else if (arg == "--" && i + 1 < argc) {
            first = i + 1;
            break;
        } else {
            first = 0;
            break;
        }
    }
    if (first == 0 || title.empty()) {
        std::fprintf(stderr, "usage: paint_watch --title TITLE [--timeout SECONDS] "
                             "[--save FILE.ppm] -- PROGRAM [ARGS...]\n");
        return 2;
    }

    Connection connection(xcb_connect(nullptr, nullptr));
    xcb_connection_t* c = connection.get();
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "paint_watch: no X display\n");
        return 2;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_atom_t netWmPid = atom(c, "_NET_WM_PID");
    const xcb_atom_t netWmName = atom(c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = atom(c, "UTF8_STRING");
    // Without a window manager, top-level windows are the root's children and
    // their mapping is reported to a client that listens on the root.
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    std::free(xcb_request_check(
        c, xcb_change_window_attributes_checked(c, screen->root, XCB_CW_EVENT_MASK, &mask)));

    const std::int64_t start = now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[first], nullptr, nullptr, argv + first, environ) != 0) {
        std::fprintf(stderr, "paint_watch: cannot start %s\n", argv[first]);
        return 2;
    }
    std::printf("pid %d\n", static_cast<int>(pid));
    std::fflush(stdout);
    const std::int64_t deadline = start + static_cast<std::int64_t>(timeoutSeconds * 1e9);

    // The window: the first mapped top-level window of the program whose title
    // begins with the one asked for.
    xcb_window_t window = XCB_WINDOW_NONE;
    std::int64_t mapped = 0;
    while (window == XCB_WINDOW_NONE && now() < deadline) {
        xcb_generic_event_t* event = xcb_poll_for_event(c);
        if (!event) {
            if (xcb_connection_has_error(c)) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(50));
            continue;
        }
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
            const std::int64_t t = now();
            if (pidProperty(c, map->window, netWmPid) == static_cast<std::uint32_t>(pid) &&
                textProperty(c, map->window, netWmName, utf8).rfind(title, 0) == 0) {
                window = map->window;
                mapped = t;
            }
        }
        std::free(event);
    }
    if (window == XCB_WINDOW_NONE) {
        std::printf("timeout mapped\n");
        return 1;
    }
    const Area area = onScreen(c, window, screen);
    std::printf("mapped %lld window=0x%x %ux%u%+d%+d\n", static_cast<long long>(mapped - start),
                window, area.width, area.height, area.x, area.y);
    std::fflush(stdout);

    std::vector<std::uint32_t> pixels;
    std::size_t seen = 0;
    long long reads = 0;
    std::int64_t painted = 0;
    while (now() < deadline) {
        seen = colours(c, screen->root, area, pixels);
        ++reads;
        if (seen >= kPaintedColours) {
            painted = now();
            break;
        }
    }
    if (painted == 0) {
        std::printf("timeout painted colours=%zu reads=%lld\n", seen, reads);
        return 1;
    }
    // The picture first, so that it is there once the line is read.
    if (!save.empty()) {
        savePpm(save, area, pixels);
    }
    std::printf("painted %lld colours=%zu reads=%lld\n", static_cast<long long>(painted - start),
                seen, reads);
    std::fflush(stdout);
    connection.reset();

    int status = 0;
    pid_t ended = 0;
    do {
        ended = waitpid(pid, &status, 0);
    } while (ended < 0 && errno == EINTR);
    std::printf("ended %d\n", ended == pid ? statusOf(status) : -1);
    return 0;
}
