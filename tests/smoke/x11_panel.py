#!/usr/bin/env python3
"""A desktop panel for tests: a dock window along the top of the screen that
reserves its height (a strut), as desktop panels do. It stays until killed.
Usage: x11_panel.py HEIGHT"""
import ctypes
import signal
import sys

PROP_MODE_REPLACE = 0
XA_ATOM = 4
XA_CARDINAL = 6


def main():
    height = int(sys.argv[1])
    x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                        ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                                        ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
    x11.XCreateSimpleWindow.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                    ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                    ctypes.c_void_p, ctypes.c_int]
    x11.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XFlush.argtypes = [ctypes.c_void_p]

    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("cannot open the display")
    width = x11.XDisplayWidth(display, 0)
    root = x11.XDefaultRootWindow(display)
    panel = x11.XCreateSimpleWindow(display, root, 0, 0, width, height, 0, 0, 0x808080)

    def atom(name):
        return x11.XInternAtom(display, name.encode(), 0)

    def set_longs(name, kind, values):
        data = (ctypes.c_long * len(values))(*values)
        x11.XChangeProperty(display, panel, atom(name), kind, 32, PROP_MODE_REPLACE,
                            ctypes.cast(data, ctypes.c_void_p), len(values))

    set_longs("_NET_WM_WINDOW_TYPE", XA_ATOM, [atom("_NET_WM_WINDOW_TYPE_DOCK")])
    set_longs("_NET_WM_STRUT", XA_CARDINAL, [0, 0, height, 0])
    set_longs("_NET_WM_STRUT_PARTIAL", XA_CARDINAL,
              [0, 0, height, 0, 0, 0, 0, 0, 0, width - 1, 0, 0])
    x11.XMapWindow(display, panel)
    x11.XFlush(display)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    while True:
        signal.pause()


if __name__ == "__main__":
    main()
