#pragma once
// Keeps a ramp on a display that gives its own ramp back as soon as the
// client that loaded one goes (a wlroots compositor): glazolad-cli, when no
// program of the user's runs, leaves a background process that holds the
// outputs until `glazolad-cli reset` or a new `glazolad-cli set` reaches it.
//
// The holder listens on a local stream socket of the user's,
// $XDG_RUNTIME_DIR/glazolad/hold-<display>.sock, in a folder made 0700 whose
// owner is checked. Protocol, as the program's own channel: the client sends
// one line, the holder answers one line and closes.
//   set B C   -> "ok" once the ramp of B/C is loaded, or "failed <why>"
//   reset     -> "ok"; the holder ends and the desktop puts its own ramp back
//   release   -> "ok"; the holder ends (the program is taking the outputs over)
//   other     -> "unknown"
// The program answers set and reset the same way on its own single-instance
// channel; at its start it sends "release" here, so that it may take the
// outputs over.
// The answers to set and reset come from the caller's HolderAnswer. After
// reset and release the holder lets the outputs go before it answers, then
// ends; it also ends when its display is lost.

#include "core/display.h"

#include <functional>
#include <optional>
#include <string>

namespace glazolad {

// The socket for this session's Wayland display ($WAYLAND_DISPLAY, else
// libwayland's default wayland-0); empty as below.
std::string holderSocketForSession();

// The holder's socket for the display named displayName (any text: what is
// not a letter, a digit, '.', '-' or '_' becomes '_'); its folder is made
// when missing. Empty without $XDG_RUNTIME_DIR, or when the folder is not the
// user's own, or is open to others.
std::string holderSocketPath(const std::string& displayName);

// Sends one line to the socket at path and returns the answer's line;
// nullopt when nobody listens there or no answer came within timeoutMs.
std::optional<std::string> askOverSocket(const std::string& path, const std::string& line,
                                         int timeoutMs = 5000);

// Listens on path (a socket left by a holder that is gone is replaced).
// The descriptor, or -1 when another holder answers there or it cannot listen.
int listenOnSocket(const std::string& path);

// The answer line to one command line.
using HolderAnswer = std::function<std::string(const std::string& line)>;

// Accepts one client on listenFd (ready for reading), reads its line (within
// two seconds) and sends it answer's reply. The line; nullopt when no client
// or no line came.
std::optional<std::string> serveOneCommand(int listenFd, const HolderAnswer& answer);

// Answers the commands that reach listenFd, following display's changes,
// until `reset` or the display is lost. Blocks; closes listenFd and removes
// path before it returns.
void serveHolder(int listenFd, const std::string& path, Display& display,
                 const HolderAnswer& answer);

// Starts the holder as a process of its own that keeps display (whose ramp
// has been loaded) and serves listenFd. In the calling process display must
// then be left alone, neither used nor destroyed: its connection is the
// holder's. The holder's process id, or -1 when it could not start (display
// untouched then).
long holdInBackground(int listenFd, const std::string& path, Display& display,
                      const HolderAnswer& answer);

} // namespace glazolad
