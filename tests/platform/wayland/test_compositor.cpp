// glazolad-test-compositor: a Wayland compositor with no screen, for the
// tests. It offers outputs and the wlroots gamma control protocol, behaving
// as Debian's wlroots 0.15 does where clients can go wrong, and reports what
// reaches it.
//
//   glazolad-test-compositor SOCKET [--without-gamma-control] NAME:SIZE...
//
// SOCKET is created in $XDG_RUNTIME_DIR; each NAME:SIZE is an output of that
// gamma size (0: an output without gamma). --without-gamma-control: the
// protocol is not offered at all (as KDE Plasma, COSMIC or GNOME). Commands, one a line on stdin:
//   add NAME SIZE    an output appears
//   remove NAME      it goes away (its holder is told `failed`)
//   lie NAME         from now on, reads one entry per channel more than it
//                    announced (so a client's table is short)
//   state            answers "state NAME held|free" for each output, then "end"
//   quit
// Reports, one a line on stdout:
//   ready                         listening
//   control NAME                  a client holds the output
//   refused NAME                  a control was answered with `failed`
//   ramp NAME SIZE FILE           a table was applied: FILE (in $XDG_RUNTIME_DIR)
//                                 holds its 3 × SIZE words as they came
//   invalid NAME                  a table was short: protocol error invalid_gamma
//   released NAME                 its holder let it go (or its client went)

#include "wlr-gamma-control-unstable-v1-server-protocol.h"

#include <wayland-server.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Output {
    std::string name;
    std::uint32_t size = 0;
    bool lie = false;
    bool removed = false;
    wl_global* global = nullptr;
    wl_resource* holder = nullptr;
};

std::vector<std::unique_ptr<Output>> g_outputs;
wl_display* g_display = nullptr;

void report(const std::string& line) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// ---- wl_output ----

void outputRelease(wl_client*, wl_resource* resource) {
    wl_resource_destroy(resource);
}
const struct wl_output_interface kOutputImpl = {outputRelease};

void bindOutput(wl_client* client, void* data, std::uint32_t version, std::uint32_t id) {
    auto* output = static_cast<Output*>(data);
    wl_resource* resource =
        wl_resource_create(client, &wl_output_interface, static_cast<int>(version), id);
    if (!resource) {
        wl_client_post_no_memory(client);
        return;
    }
    wl_resource_set_implementation(resource, &kOutputImpl, output, nullptr);
    wl_output_send_geometry(resource, 0, 0, 300, 200, WL_OUTPUT_SUBPIXEL_UNKNOWN, "Test",
                            output->name.c_str(), WL_OUTPUT_TRANSFORM_NORMAL);
    wl_output_send_mode(resource, WL_OUTPUT_MODE_CURRENT, 1280, 720, 60000);
    if (version >= WL_OUTPUT_SCALE_SINCE_VERSION) {
        wl_output_send_scale(resource, 1);
    }
    if (version >= WL_OUTPUT_NAME_SINCE_VERSION) {
        wl_output_send_name(resource, output->name.c_str());
    }
    if (version >= WL_OUTPUT_DONE_SINCE_VERSION) {
        wl_output_send_done(resource);
    }
}

Output* addOutput(const std::string& name, std::uint32_t size) {
    auto output = std::make_unique<Output>();
    output->name = name;
    output->size = size;
    output->global = wl_global_create(g_display, &wl_output_interface, 4, output.get(), bindOutput);
    g_outputs.push_back(std::move(output));
    return g_outputs.back().get();
}

Output* findOutput(const std::string& name) {
    for (auto& output : g_outputs) {
        if (output->name == name && !output->removed) {
            return output.get();
        }
    }
    return nullptr;
}

// ---- zwlr_gamma_control_v1 ----

void controlGone(wl_resource* resource) {
    auto* output = static_cast<Output*>(wl_resource_get_user_data(resource));
    if (output && output->holder == resource) {
        output->holder = nullptr;
        report("released " + output->name);
    }
}

void controlDestroy(wl_client*, wl_resource* resource) {
    wl_resource_destroy(resource);
}

// As wlroots 0.15: the table is read with one read() from wherever the
// file's offset stands, without blocking; anything but the whole table is
// the client's error.
void controlSetGamma(wl_client*, wl_resource* resource, std::int32_t fd) {
    auto* output = static_cast<Output*>(wl_resource_get_user_data(resource));
    if (!output || output->holder != resource) {
        ::close(fd);
        return;
    }
    const std::uint32_t entries = output->size + (output->lie ? 1 : 0);
    std::vector<std::uint16_t> table(static_cast<std::size_t>(entries) * 3);
    const int flags = ::fcntl(fd, F_GETFL, 0);
    ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    const ssize_t n = ::read(fd, table.data(), table.size() * sizeof(std::uint16_t));
    ::close(fd);
    if (n < 0 || static_cast<std::size_t>(n) != table.size() * sizeof(std::uint16_t)) {
        report("invalid " + output->name);
        wl_resource_post_error(resource, ZWLR_GAMMA_CONTROL_V1_ERROR_INVALID_GAMMA,
                               "The gamma ramps don't have the correct size");
        return;
    }
    // Kept in a file: a line of thousands of words would fill the pipe while
    // the client waits for this compositor's answer.
    static int applied = 0;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string file = std::string(runtime ? runtime : "/tmp") + "/ramp-" +
                             std::to_string(getpid()) + "-" + std::to_string(++applied);
    if (std::FILE* f = std::fopen(file.c_str(), "wb")) {
        std::fwrite(table.data(), sizeof(std::uint16_t), table.size(), f);
        std::fclose(f);
    }
    report("ramp " + output->name + " " + std::to_string(output->size) + " " + file);
}

const struct zwlr_gamma_control_v1_interface kControlImpl = {controlSetGamma, controlDestroy};

// ---- zwlr_gamma_control_manager_v1 ----

void managerGetControl(wl_client* client, wl_resource* manager, std::uint32_t id,
                       wl_resource* outputResource) {
    auto* output = static_cast<Output*>(wl_resource_get_user_data(outputResource));
    wl_resource* resource = wl_resource_create(client, &zwlr_gamma_control_v1_interface,
                                               wl_resource_get_version(manager), id);
    if (!resource) {
        wl_client_post_no_memory(client);
        return;
    }
    if (!output || output->removed || output->holder || output->size == 0) {
        // An inert object: it only waits to be destroyed.
        wl_resource_set_implementation(resource, &kControlImpl, nullptr, nullptr);
        zwlr_gamma_control_v1_send_failed(resource);
        if (output) {
            report("refused " + output->name);
        }
        return;
    }
    wl_resource_set_implementation(resource, &kControlImpl, output, controlGone);
    output->holder = resource;
    zwlr_gamma_control_v1_send_gamma_size(resource, output->size);
    report("control " + output->name);
}

void managerDestroy(wl_client*, wl_resource* resource) {
    wl_resource_destroy(resource);
}

const struct zwlr_gamma_control_manager_v1_interface kManagerImpl = {managerGetControl,
                                                                     managerDestroy};

void bindManager(wl_client* client, void*, std::uint32_t version, std::uint32_t id) {
    wl_resource* resource = wl_resource_create(client, &zwlr_gamma_control_manager_v1_interface,
                                               static_cast<int>(version), id);
    if (!resource) {
        wl_client_post_no_memory(client);
        return;
    }
    wl_resource_set_implementation(resource, &kManagerImpl, nullptr, nullptr);
}

// ---- commands ----

void removeOutput(Output& output) {
    output.removed = true;
    if (output.holder) {
        wl_resource* holder = output.holder;
        output.holder = nullptr;
        wl_resource_set_user_data(holder, nullptr);
        zwlr_gamma_control_v1_send_failed(holder);
        report("released " + output.name);
    }
    // Kept bindable for clients that have not yet seen the removal; never
    // destroyed before the end.
    wl_global_remove(output.global);
}

void command(const std::string& line) {
    std::istringstream words(line);
    std::string verb, name;
    words >> verb >> name;
    if (verb == "add") {
        std::uint32_t size = 0;
        words >> size;
        addOutput(name, size);
    } else if (verb == "remove") {
        if (Output* output = findOutput(name)) {
            removeOutput(*output);
        }
    } else if (verb == "lie") {
        if (Output* output = findOutput(name)) {
            output->lie = true;
        }
    } else if (verb == "state") {
        for (auto& output : g_outputs) {
            if (!output->removed) {
                report("state " + output->name + (output->holder ? " held" : " free"));
            }
        }
        report("end");
    } else if (verb == "quit") {
        wl_display_terminate(g_display);
    }
}

std::string g_pending;

int onStdin(int fd, std::uint32_t mask, void*) {
    char buffer[4096];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0 || (mask & (WL_EVENT_HANGUP | WL_EVENT_ERROR))) {
        if (n <= 0) {
            wl_display_terminate(g_display); // the test went away
            return 0;
        }
    }
    g_pending.append(buffer, static_cast<std::size_t>(n));
    std::size_t end;
    while ((end = g_pending.find('\n')) != std::string::npos) {
        const std::string line = g_pending.substr(0, end);
        g_pending.erase(0, end + 1);
        command(line);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: glazolad-test-compositor SOCKET NAME:SIZE...\n", stderr);
        return 2;
    }
    g_display = wl_display_create();
    if (!g_display || wl_display_add_socket(g_display, argv[1]) != 0) {
        std::fprintf(stderr, "cannot listen on %s: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    int first = 2;
    if (argc > 2 && std::strcmp(argv[2], "--without-gamma-control") == 0) {
        first = 3;
    } else {
        wl_global_create(g_display, &zwlr_gamma_control_manager_v1_interface, 1, nullptr,
                         bindManager);
    }
    for (int i = first; i < argc; ++i) {
        const std::string output = argv[i]; // NAME:GAMMA_SIZE
        const auto colon = output.find(':');
        if (colon == std::string::npos) {
            std::fprintf(stderr, "bad output %s\n", argv[i]);
            return 2;
        }
        addOutput(output.substr(0, colon),
                  static_cast<std::uint32_t>(std::stoul(output.substr(colon + 1))));
    }
    wl_event_loop_add_fd(wl_display_get_event_loop(g_display), STDIN_FILENO, WL_EVENT_READABLE,
                         onStdin, nullptr);
    report("ready");
    wl_display_run(g_display);
    wl_display_destroy_clients(g_display);
    wl_display_destroy(g_display);
    return 0;
}
