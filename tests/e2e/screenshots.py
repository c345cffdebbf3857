"""Takes the screenshots of docs/screenshots on a virtual X display: the main window with a
number drawn, the same picture inverted, the number entry dialog, the About dialog and the
window of the 8-digit numbering with a number checked in its typed field; with
--export also the print and export dialog, its print preview and a page printed to PDF.

usage: xvfb-run -a -s "-screen 0 1600x1200x24" python3 tests/e2e/screenshots.py \
           --app build/release/src/app/vagonum --out docs/screenshots \
           [--scale 2] [--without-dejavu-sans] [--suffix -scale2] [--export]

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

ABOUT_TITLE = "О программе VAGONUM"
INNUM_TITLE = "Ввод номера вагона"
EXPORT_TITLE = "Печать и экспорт наклеек"
PREVIEW_TITLE = "Просмотр печати наклеек"
PRINT_TITLE = "Печать наклеек"
EIGHT_TITLE = "8-значная нумерация вагонов грузового парка"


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


def take_export_shots(main_window, app, manager, path, out):
    """The print and export dialog with 16 H0 numbers of the series of the wagon composed, each
    twice, labelled, as a knock-out in the wagon's colour; Qt's print preview of that sheet, and
    its page as printed to a PDF file through Qt's print dialog."""
    manager.use("NLMC")
    xsession.focus(main_window)
    xsession.keys("ctrl+p")
    dialog = xsession.find_window(EXPORT_TITLE, process=app)
    xsession.focus(dialog)
    # The series of this wagon (Alt+Э), 16 numbers (Alt+О) by a fixed seed (Alt+З), two copies
    # of each (Alt+Н), labels (Alt+Й), a knock-out (Alt+Ф) in a body colour (Alt+Ц).
    xsession.keys("alt+Cyrillic_e", "alt+Cyrillic_o", "ctrl+a")
    xsession.type_text("16")
    xsession.keys("alt+Cyrillic_ze", "ctrl+a")
    xsession.type_text("1520")
    xsession.keys("alt+Cyrillic_en", "ctrl+a")
    xsession.type_text("2")
    xsession.keys("alt+Cyrillic_shorti", "alt+Cyrillic_ef", "alt+Cyrillic_tse", "ctrl+a")
    xsession.type_text("#5A2D1E")
    shoot(dialog, path("export-dialog"))
    # The preview magnified (Ctrl+1, then Ctrl++ three times), as a decal is checked on screen,
    # moved to the page's top-left corner with the keys; then the whole page again (Ctrl+0).
    xsession.keys("ctrl+1", "ctrl+plus", "ctrl+plus", "ctrl+plus")
    # The preview is the dialog's right column, however wide the dialog opened beside the main
    # window: the click lands inside it, clear of its scroll bar.
    left, top, width, _ = xsession.geometry(dialog)
    xsession.click(left + width - int(120 * SCALE), top + int(500 * SCALE))
    xsession.keys(*(["Prior"] * 12), *(["Left"] * 40))
    shoot(dialog, path("export-dialog-zoomed"))
    xsession.keys("ctrl+0")

    xsession.keys("alt+Cyrillic_che")
    preview = xsession.find_window(PREVIEW_TITLE, process=app)
    shoot(preview, path("print-preview"))
    xsession.focus(preview)
    xsession.keys("Escape")
    time.sleep(0.5)

    # Qt's print dialog with no printer installed prints to a PDF file; its page, rendered,
    # is what a printer is sent.
    xsession.focus(dialog)
    xsession.keys("alt+Cyrillic_ie")
    printing = xsession.find_window(PRINT_TITLE, process=app)
    xsession.focus(printing)
    printed = os.path.join(out, ".printed.pdf")
    xsession.keys("alt+Cyrillic_ef", "ctrl+a")
    xsession.type_text(printed)
    xsession.keys("Return")
    xsession.wait_until("the printed PDF", lambda: os.path.isfile(printed), timeout=15,
                        process=app)
    time.sleep(0.5)
    stem = path("printed-page")[:-len(".png")]
    xsession.run(["pdftoppm", "-r", "100", "-png", "-singlefile", printed, stem])
    os.remove(printed)
    print(f"wrote {stem}.png")
    xsession.focus(dialog)
    xsession.keys("Escape")
    time.sleep(0.5)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--app", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--scale", type=float, default=1.0)
    parser.add_argument("--without-dejavu-sans", action="store_true")
    parser.add_argument("--suffix", default="")
    parser.add_argument("--export", action="store_true",
                        help="also the print and export dialog, its print preview and a page "
                             "printed to PDF")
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
    # Settings of its own, so that the dialogs show as on a first run.
    config = tempfile.mkdtemp(prefix="vagonum-config-")
    extra["XDG_CONFIG_HOME"] = config
    app = xsession.start(args.app, os.path.join(args.out, ".vagonum.log"), extra)
    try:
        main_window = xsession.find_window(xsession.MAIN_TITLE, process=app)
        xsession.type_serial(main_window, "123")
        shoot(main_window, path("main-window"))

        open_menu(main_window, 60, 10, 1)
        shoot(main_window, path("main-window-inverted"))
        open_menu(main_window, 60, 10, 1)

        # While the picture still shows the number composed, whose series the dialog offers.
        if args.export:
            take_export_shots(main_window, app, manager, path, args.out)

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

        # From its kind list, six tab stops lead to the typed field: a right number is shown with
        # Enter, then a wrong one is typed, whose likely intended numbers are offered.
        manager.use("NLIC")
        xsession.focus(main_window)
        xsession.keys("ctrl+8")
        eight = xsession.find_window(EIGHT_TITLE, process=app)
        xsession.focus(eight)
        time.sleep(0.5)
        xsession.keys(*["Tab"] * 6)
        xsession.type_text("60012937")
        xsession.keys("Return")
        time.sleep(0.3)
        xsession.keys("ctrl+a")
        xsession.type_text("6001 2973")
        shoot(eight, path("eight-window"))

        xsession.ask_to_close(main_window)
        xsession.wait_for_end(app, main_window, timeout=30)
    finally:
        xsession.stop(app)
        manager.stop()
        if fonts is not None:
            os.remove(fonts.name)
        shutil.rmtree(config, ignore_errors=True)
        log = os.path.join(args.out, ".vagonum.log")
        if os.path.exists(log):
            os.remove(log)
    return 0


if __name__ == "__main__":
    sys.exit(main())
