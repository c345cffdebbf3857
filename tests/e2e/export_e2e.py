"""End to end, on a real X display: the print and export dialog opens from the picture menu by
its shortcut, its save button (by its mnemonic) asks for a name in Qt's file dialog, and the
sheet saved there is byte for byte what vagonum-cli export writes for the same settings."""

import filecmp
import os
import sys

import xsession
from xsession import Failure

DIALOG_TITLE = "Печать и экспорт наклеек"
SAVE_TITLE = "Сохранить наклейки"
SERIAL = "123"
NUMBER = "2001230"
# The dialog's settings on first use, with the number being composed chosen alone: H0 decals of
# a prototype's 200 mm digits, on A4 with 10 mm margins.
CLI_OPTIONS = ["--scale", "H0", "--prototype-height", "200", "--paper", "A4"]


def check(args):
    os.makedirs(args.work, exist_ok=True)
    saved = os.path.join(args.work, "sheet.svg")
    expected = os.path.join(args.work, "expected.svg")
    for name in (saved, expected):
        if os.path.exists(name):
            os.remove(name)
    xsession.run([args.cli, "export", NUMBER, *CLI_OPTIONS, "-o", expected])

    # Settings of its own, so that none left by an earlier run or by the user count.
    config = os.path.join(args.work, "config")
    os.makedirs(config, exist_ok=True)
    app = xsession.start(args.app, os.path.join(args.work, "vagonum.log"),
                         {"XDG_CONFIG_HOME": config})
    try:
        window = xsession.find_window(xsession.MAIN_TITLE, timeout=30, process=app)
        xsession.type_serial(window, SERIAL)

        xsession.keys("ctrl+p")
        dialog = xsession.find_window(DIALOG_TITLE, timeout=15, process=app)
        xsession.focus(dialog)
        # The number alone (Alt+Т), not the numbers of its series the dialog starts with.
        xsession.keys("alt+Cyrillic_te", "alt+Cyrillic_es")
        chooser = xsession.find_window(SAVE_TITLE, timeout=15, process=app)
        xsession.focus(chooser)
        # The name field has the focus and the last name is offered, selected: typing
        # replaces it.
        xsession.keys("ctrl+a")
        xsession.type_text(saved)
        xsession.keys("Return")
        xsession.wait_until(f"the file {saved}", lambda: os.path.isfile(saved), timeout=15,
                            process=app)
        if not filecmp.cmp(saved, expected, shallow=False):
            raise Failure(f"{saved} differs from what vagonum-cli export wrote, {expected}")

        xsession.focus(dialog)
        xsession.keys("Escape")
        xsession.wait_until("the dialog to close",
                            lambda: DIALOG_TITLE not in xsession.shown_titles(), timeout=15,
                            process=app)
        xsession.close_and_expect_success(app, window)
    finally:
        xsession.stop(app)


if __name__ == "__main__":
    sys.exit(xsession.run_check(check, __doc__,
                                "dialog opened by keyboard, sheet saved as vagonum-cli exports it"))
