#!/usr/bin/env python3
"""An X display that passes everything on to a real one and writes down every
gamma ramp a client loads through XFree86-VidMode, word for word.

The dummy video driver keeps only the top 8 bits of each word of a VidMode
ramp (its visuals have 8 significant bits per channel), so reading the ramp
back from the server cannot show whether Wine handed the program's 16-bit
words over unchanged. The requests themselves can:

    vidmode_recorder.py REAL PROXY LOG

listens on /tmp/.X11-unix/X<PROXY>, connects each client to display :REAL,
and appends one line "SIZE r... g... b..." to LOG for each SetGammaRamp
request. Prints "ready" once it listens. Requests are parsed, never changed."""
import ctypes
import os
import signal
import socket
import struct
import sys
import threading

SET_GAMMA_RAMP = 18  # X_XF86VidModeSetGammaRamp


def vidmode_opcode(real):
    x = ctypes.CDLL("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XQueryExtension.argtypes = [ctypes.c_void_p, ctypes.c_char_p] + [ctypes.c_void_p] * 3
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x.XOpenDisplay(f":{real}".encode())
    if not display:
        sys.exit(f"vidmode_recorder: cannot open :{real}")
    major, event, error = ctypes.c_int(), ctypes.c_int(), ctypes.c_int()
    found = x.XQueryExtension(display, b"XFree86-VidModeExtension", ctypes.byref(major),
                              ctypes.byref(event), ctypes.byref(error))
    x.XCloseDisplay(display)
    if not found:
        sys.exit("vidmode_recorder: the server has no XFree86-VidMode")
    return major.value


class Requests:
    """Splits a client's byte stream into its setup and its requests."""

    def __init__(self, opcode, log, lock):
        self.opcode, self.log, self.lock = opcode, log, lock
        self.buffer = b""
        self.order = None  # "<" or ">" once the setup is read

    def feed(self, data):
        self.buffer += data
        while True:
            if self.order is None:
                if len(self.buffer) < 12:
                    return
                self.order = "<" if self.buffer[0:1] == b"l" else ">"
                name, auth = struct.unpack(self.order + "HH", self.buffer[6:10])
                size = 12 + (name + 3) // 4 * 4 + (auth + 3) // 4 * 4
                if len(self.buffer) < size:
                    self.order = None
                    return
                self.buffer = self.buffer[size:]
                continue
            if len(self.buffer) < 4:
                return
            major, minor, length = struct.unpack(self.order + "BBH", self.buffer[:4])
            header = 4
            if length == 0:  # BIG-REQUESTS: the length follows as 32 bits
                if len(self.buffer) < 8:
                    return
                (length,) = struct.unpack(self.order + "I", self.buffer[4:8])
                header = 8
            size = length * 4
            if len(self.buffer) < size:
                return
            if major == self.opcode and minor == SET_GAMMA_RAMP:
                self.record(self.buffer[header:size])
            self.buffer = self.buffer[size:]

    def record(self, body):
        _screen, count = struct.unpack(self.order + "HH", body[:4])
        words = struct.unpack(self.order + f"{3 * count}H", body[4:4 + 6 * count])
        with self.lock, open(self.log, "a") as out:
            out.write(" ".join(map(str, (count,) + words)) + "\n")


def pump(source, target, requests=None):
    try:
        while True:
            data = source.recv(65536)
            if not data:
                break
            if requests:
                requests.feed(data)
            target.sendall(data)
    except OSError:
        pass
    finally:
        for s in (source, target):
            try:
                s.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass


def main():
    real, proxy, log = sys.argv[1], sys.argv[2], sys.argv[3]
    opcode = vidmode_opcode(real)
    path = f"/tmp/.X11-unix/X{proxy}"
    # A socket nobody listens on is what a killed recorder left: replaced.
    if os.path.exists(path):
        probe = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        try:
            probe.connect(path)
        except OSError:
            os.unlink(path)
        finally:
            probe.close()
    # Ended by SIGTERM (the bench's kill): the socket goes with it.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    listener.bind(path)
    listener.listen(64)
    lock = threading.Lock()
    print("ready", flush=True)
    try:
        while True:
            client, _ = listener.accept()
            server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            server.connect(f"/tmp/.X11-unix/X{real}")
            threading.Thread(target=pump, args=(client, server, Requests(opcode, log, lock)),
                             daemon=True).start()
            threading.Thread(target=pump, args=(server, client), daemon=True).start()
    finally:
        os.unlink(path)


if __name__ == "__main__":
    main()
