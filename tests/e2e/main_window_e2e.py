"""End to end, on a real X display: the program's main window appears, a serial typed into the
digit field shows exactly the picture that vagonum-cli draws for the completed number; Ctrl+8
opens the window of the 8-digit numbering, where a serial typed likewise shows the picture of the
8-digit number it composes; and closing the main window the way a window manager does ends the
program with status 0."""

import os
import sys
import time

import xsession
from xsession import Failure

# The first template at start is "200***0": typing the serial completes it.
SERIAL = "123"
NUMBER = "2001230"

# The 8-digit window starts at the first row of the 2005 table, "200***0" and its check digit:
# the serial's three places complete it.
EIGHT_TITLE = "8-значная нумерация вагонов грузового парка"
EIGHT_NUMBER = "20012308"


def expect_picture(app, window, expected, number, shot):
    """Waits until the window shows the picture of `expected` and checks it pixel for pixel."""
    area = xsession.geometry(window)

    def picture_shown():
        xsession.screenshot(shot, area)
        return xsession.find_picture(shot, expected)

    try:
        at = xsession.wait_until(f"the picture of {number}", picture_shown, timeout=15, step=0.3,
                                 process=app)
    except Failure as error:
        raise Failure(f"{error}; the last screenshot is {shot}") from None
    print(f"picture of {number} found at {at} in the window")

    width, height, _ = xsession.read_ppm(expected)
    shown = shot.replace(".png", "-picture.png")
    xsession.run(["convert", shot, "-crop", f"{width}x{height}+{at[0]}+{at[1]}", "+repage",
                  shown])
    differing = xsession.differing_pixels(shown, expected)
    if differing != 0:
        raise Failure(f"{differing} pixels of the shown picture differ from {expected}")


def drawn_by_cli(args, number):
    expected = os.path.join(args.work, f"expected-{number}.bmp")
    if os.path.exists(expected):
        os.remove(expected)
    xsession.run([args.cli, "draw", number, "-o", expected])
    if not os.path.isfile(expected):
        raise Failure(f"vagonum-cli draw wrote no file {expected}")
    return expected


def check(args):
    os.makedirs(args.work, exist_ok=True)
    expected = drawn_by_cli(args, NUMBER)
    expected_eight = drawn_by_cli(args, EIGHT_NUMBER)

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
        expect_picture(app, window, expected, NUMBER, os.path.join(args.work, "after.png"))

        # The 8-digit window starts with the focus on its kind list; the serial is three tab
        # stops on, past the characteristic and the third digit (the division is disabled).
        xsession.focus(window)
        xsession.keys("ctrl+8")
        eight = xsession.find_window(EIGHT_TITLE, timeout=15, process=app)
        print(f"8-digit window {eight:#x} at {xsession.geometry(eight)}")
        xsession.focus(eight)
        xsession.keys("Tab", "Tab", "Tab")
        xsession.type_text(SERIAL)
        expect_picture(app, eight, expected_eight, EIGHT_NUMBER,
                       os.path.join(args.work, "eight.png"))

        xsession.close_and_expect_success(app, window)
    finally:
        xsession.stop(app)


if __name__ == "__main__":
    sys.exit(xsession.run_check(check, __doc__,
                                "windows shown, pictures exact, closed with status 0"))
