"""Takes the screenshots of docs/screenshots on a virtual X display: the main window with a
number drawn, the same picture inverted, the number entry dialog and the About dialog.

usage: xvfb-run -a -s "-screen 0 1600x1200x24" python3 tests/e2e/screenshots.py \
           --app build/release/src/app/vagonum --out docs/screenshots \
           [--scale 2] [--without-dejavu-sans] [--suffix -scale2]

--scale sets Qt's scale factor; --without-dejavu-sans hides DejaVu Sans from the program, as on a
machine that lacks it, so that the windows show in the fallback face; --suffix is added to every
file name.

With openbox installed the windows get title bars; without it they are taken bare. Openbox
draws the same title-bar buttons on every window whatever the window asks for, so the layout of
buttons is set here to what each window asks for: minimise and close for the main window, close
only for the dialogs."""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

import xsession

MAIN_TITLE = "7-значная нумерация вагонов грузового парка"
ABOUT_TITLE = "О программе VAGONUM"
INNUM_TITLE = "Ввод номера вагона"


class Manager:
    """Openbox, restarted with the given title-bar layout on every call to use()."""

    def __init__(self):
        self.available = shutil.which("openbox") is not None
        self.folder = tempfile.mkdtemp(prefix="vagonum-shots-")
        self.process = None

    def use(self, layout):
        if not self.available:
            return
        config = os.path.join(self.folder, f"{layout}.xml")
        with open(config, "w", encoding="utf-8") as out:
            out.write('<?xml version="1.0"?>\n<openbox_config xmlns="http://openbox.org/3.4/rc">'
                      f"<theme><titleLayout>{layout}</titleLayout></theme></openbox_config>\n")
        previous = self.process
        self.process = subprocess.Popen(["openbox", "--replace", "--config-file", config],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if previous is not None:
            previous.wait(timeout=10)
        time.sleep(1)

    def stop(self):
        if self.process is not None:
            self.process.terminate()
            self.process.wait(timeout=10)
        shutil.rmtree(self.folder, ignore_errors=True)


def shoot(window, path):
    """Saves one window, with its frame when a window manager drew one."""
    time.sleep(0.6)
    xsession.run(["import", "-window", str(window), "-frame", path])
    print(f"wrote {path}")


SCALE = 1.0


def open_menu(window, x, y, downs):
    """Clicks the menu-bar item at (x, y) of the window, in pixels at scale factor 1, and, for a
    sub-menu, triggers its `downs`-th entry."""
    left, top, _, _ = xsession.geometry(window)
    xsession.click(left + int(x * SCALE), top + int(y * SCALE))
    if downs:
        time.sleep(0.3)
        xsession.keys(*(["Down"] * downs), "Return")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--app", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--scale", type=float, default=1.0)
    parser.add_argument("--without-dejavu-sans", action="store_true")
    parser.add_argument("--suffix", default="")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    global SCALE
    SCALE = args.scale

    def path(name):
        return os.path.join(args.out, f"{name}{args.suffix}.png")

    extra = {"QT_SCALE_FACTOR": str(args.scale)} if args.scale != 1.0 else {}
    fonts = None
    if args.without_dejavu_sans:
        fonts = tempfile.NamedTemporaryFile("w", suffix=".conf", delete=False)
        fonts.write('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "fonts.dtd">\n'
                    "<fontconfig><include>/etc/fonts/fonts.conf</include><selectfont><rejectfont>"
                    "<glob>*/DejaVuSans.ttf</glob><glob>*/DejaVuSans-Bold.ttf</glob>"
                    "</rejectfont></selectfont></fontconfig>\n")
        fonts.close()
        extra["FONTCONFIG_FILE"] = fonts.name

    manager = Manager()
    manager.use("NLIC")
    app = xsession.start(args.app, os.path.join(args.out, ".vagonum.log"), extra)
    try:
        main_window = xsession.find_window(MAIN_TITLE, process=app)
        xsession.focus(main_window)
        xsession.keys("Tab", "Tab", "Tab", "Tab")
        xsession.type_text("123")
        shoot(main_window, path("main-window"))

        open_menu(main_window, 60, 10, 1)
        shoot(main_window, path("main-window-inverted"))
        open_menu(main_window, 60, 10, 1)

        manager.use("NLC")
        open_menu(main_window, 190, 10, 2)
        innum = xsession.find_window(INNUM_TITLE, process=app)
        xsession.focus(innum)
        xsession.type_text("2201234")
        shoot(innum, path("number-dialog"))
        xsession.keys("Return")
        time.sleep(0.5)

        open_menu(main_window, 300, 10, 0)
        about = xsession.find_window(ABOUT_TITLE, process=app)
        shoot(about, path("about-dialog"))
        xsession.focus(about)
        xsession.keys("Return")
        time.sleep(0.5)
        xsession.ask_to_close(main_window)
        xsession.wait_for_end(app, main_window, timeout=30)
    finally:
        xsession.stop(app)
        manager.stop()
        if fonts is not None:
            os.remove(fonts.name)
        log = os.path.join(args.out, ".vagonum.log")
        if os.path.exists(log):
            os.remove(log)
    return 0


if __name__ == "__main__":
    sys.exit(main())
