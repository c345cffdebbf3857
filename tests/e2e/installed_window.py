"""The installed program on an X display: its main window opens with the program's icon at every
size it is drawn at, and the program ends with status 0 when the window is closed."""

import os
import sys

from Xlib import X, display

import xsession
from xsession import Failure

# The sizes the icon's PNGs are drawn at, each of which the window hands to the desktop.
ICON_SIZES = {16, 24, 32, 48, 64, 128, 256}


def icon_sizes(window):
    """The sizes of the images in the window's _NET_WM_ICON: width, height, then the pixels."""
    screen = display.Display()
    try:
        target = screen.create_resource_object("window", window)
        prop = target.get_full_property(screen.intern_atom("_NET_WM_ICON"), X.AnyPropertyType)
    finally:
        screen.close()
    values = list(prop.value) if prop is not None else []
    sizes, at = set(), 0
    while at + 2 <= len(values):
        width, height = values[at], values[at + 1]
        if width != height:
            raise Failure(f"the window's icon has an image of {width} x {height}")
        sizes.add(width)
        at += 2 + width * height
    return sizes


def check(args):
    os.makedirs(args.work, exist_ok=True)
    app = xsession.start(args.app, os.path.join(args.work, "vagonum.log"))
    try:
        window = xsession.find_window(xsession.MAIN_TITLE, timeout=30, process=app)
        print(f"main window {window:#x} at {xsession.geometry(window)}")
        sizes = xsession.wait_until("the window's icon", lambda: icon_sizes(window), 10,
                                    process=app)
        if sizes != ICON_SIZES:
            raise Failure(f"the window's icon comes in {sorted(sizes)} px, "
                          f"not in {sorted(ICON_SIZES)}")
        xsession.close_and_expect_success(app, window)
    finally:
        xsession.stop(app)


if __name__ == "__main__":
    sys.exit(xsession.run_check(check, __doc__,
                                "main window shown with its icon, closed with status 0"))
