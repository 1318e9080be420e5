#!/usr/bin/env python3
"""Prints a fresh activation token from the Wayland compositor, as a launcher
gets one for the program it starts (XDG_ACTIVATION_TOKEN).

Speaks the Wayland wire protocol itself, so that the tests need no client
library: wl_display, wl_registry and xdg_activation_v1, little-endian words.
Uses XDG_RUNTIME_DIR and WAYLAND_DISPLAY as every client does.
"""
import os
import socket
import struct
import sys

DISPLAY, REGISTRY, SYNC, ACTIVATION, TOKEN = 1, 2, 3, 4, 5


def string(text):
    data = text.encode() + b"\0"
    return struct.pack("<I", len(data)) + data + b"\0" * (-len(data) % 4)


def read_string(payload, at):
    (size,) = struct.unpack_from("<I", payload, at)
    return payload[at + 4 : at + 4 + size - 1].decode()


class Connection:
    def __init__(self, path):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.settimeout(10)
        self.sock.connect(path)
        self.pending = b""

    def send(self, target, opcode, payload=b""):
        header = struct.pack("<II", target, (8 + len(payload)) << 16 | opcode)
        self.sock.sendall(header + payload)

    def events(self):
        while True:
            while len(self.pending) >= 8:
                target, word = struct.unpack_from("<II", self.pending)
                size = word >> 16
                if len(self.pending) < size:
                    break
                payload = self.pending[8:size]
                self.pending = self.pending[size:]
                if target == DISPLAY and word & 0xFFFF == 0:  # wl_display.error
                    sys.exit("compositor error: " + read_string(payload, 8))
                yield target, word & 0xFFFF, payload
            data = self.sock.recv(4096)
            if not data:
                sys.exit("the compositor closed the connection")
            self.pending += data


def main():
    path = os.path.join(os.environ["XDG_RUNTIME_DIR"], os.environ.get("WAYLAND_DISPLAY", "wayland-0"))
    wl = Connection(path)
    wl.send(DISPLAY, 1, struct.pack("<I", REGISTRY))  # get_registry
    wl.send(DISPLAY, 0, struct.pack("<I", SYNC))  # sync: every global is told before it is done
    name = None
    for target, opcode, payload in wl.events():
        if target == REGISTRY and opcode == 0:  # global(name, interface, version)
            if read_string(payload, 4) == "xdg_activation_v1":
                (name,) = struct.unpack_from("<I", payload, 0)
        elif target == SYNC and opcode == 0:
            break
    if name is None:
        sys.exit("the compositor offers no xdg_activation_v1")
    bind = struct.pack("<I", name) + string("xdg_activation_v1") + struct.pack("<II", 1, ACTIVATION)
    wl.send(REGISTRY, 0, bind)
    wl.send(ACTIVATION, 1, struct.pack("<I", TOKEN))  # get_activation_token
    wl.send(TOKEN, 3)  # commit
    for target, opcode, payload in wl.events():
        if target == TOKEN and opcode == 0:  # done(token)
            print(read_string(payload, 0))
            return


if __name__ == "__main__":
    main()
