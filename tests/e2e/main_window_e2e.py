"""End to end, on a real X display: the program's main window appears, a serial typed into the
digit field shows exactly the picture that vagonum-cli draws for the completed number, and
closing the window the way a window manager does ends the program with status 0."""

import os
import sys
import time

import xsession
from xsession import Failure

# The first template at start is "200***0": typing the serial completes it.
SERIAL = "123"
NUMBER = "2001230"


def check(args):
    os.makedirs(args.work, exist_ok=True)
    expected = os.path.join(args.work, f"expected-{NUMBER}.bmp")
    if os.path.exists(expected):
        os.remove(expected)
    xsession.run([args.cli, "draw", NUMBER, "-o", expected])
    if not os.path.isfile(expected):
        raise Failure(f"vagonum-cli draw wrote no file {expected}")

    app = xsession.start(args.app, os.path.join(args.work, "vagonum.log"))
    try:
        window = xsession.find_window(xsession.MAIN_TITLE, timeout=30, process=app)
        area = xsession.geometry(window)
        print(f"main window {window:#x} at {area}")

        before = os.path.join(args.work, "before.png")
        # Give the first paint time to land before the screen is read.
        time.sleep(0.5)
        xsession.screenshot(before, area)
        if xsession.find_picture(before, expected) is not None:
            raise Failure("the picture is already shown before anything was typed")

        xsession.type_serial(window, SERIAL)

        after = os.path.join(args.work, "after.png")

        def picture_shown():
            xsession.screenshot(after, area)
            return xsession.find_picture(after, expected)

        try:
            at = xsession.wait_until(f"the picture of {NUMBER}", picture_shown, timeout=15,
                                     step=0.3, process=app)
        except Failure as error:
            raise Failure(f"{error}; the last screenshot is {after}") from None
        print(f"picture of {NUMBER} found at {at} in the window")

        width, height, _ = xsession.read_ppm(expected)
        shown = os.path.join(args.work, "shown.png")
        xsession.run(["convert", after, "-crop", f"{width}x{height}+{at[0]}+{at[1]}", "+repage",
                      shown])
        differing = xsession.differing_pixels(shown, expected)
        if differing != 0:
            raise Failure(f"{differing} pixels of the shown picture differ from {expected}")

        xsession.close_and_expect_success(app, window)
    finally:
        xsession.stop(app)


if __name__ == "__main__":
    sys.exit(xsession.run_check(check, __doc__,
                                "window shown, picture exact, closed with status 0"))
