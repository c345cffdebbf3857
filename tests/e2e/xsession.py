"""Driving a program's windows on an X display: find them, type into them, photograph them and
ask them to close, the way a window manager would. Used by the end-to-end tests and by the
screenshot script; needs xdotool, ImageMagick and python3-xlib."""

import argparse
import os
import subprocess
import sys
import time

from Xlib import X, display, protocol

# The title of the program's main window.
MAIN_TITLE = "7-значная нумерация вагонов грузового парка"


class Failure(Exception):
    """A step of an end-to-end run went wrong; the message says which and why."""


def run(args, timeout=30, check=True):
    """Runs a helper program and returns its standard output as text."""
    try:
        done = subprocess.run(args, capture_output=True, text=True, timeout=timeout)
    except FileNotFoundError as error:
        raise Failure(f"{args[0]} is not installed: {error}") from None
    except subprocess.TimeoutExpired:
        raise Failure(f"{' '.join(args)} did not finish within {timeout} s") from None
    if check and done.returncode != 0:
        raise Failure(f"{' '.join(args)} failed ({done.returncode}): {done.stderr.strip()}")
    return done.stdout


def wait_until(what, probe, timeout, step=0.2, process=None):
    """Calls probe() until it returns something true and returns that; fails after timeout
    seconds, or at once when the watched process has ended."""
    deadline = time.monotonic() + timeout
    while True:
        found = probe()
        if found:
            return found
        if process is not None and process.poll() is not None:
            raise Failure(f"the program ended with {process.returncode} while waiting for {what}")
        if time.monotonic() > deadline:
            raise Failure(f"timed out after {timeout} s waiting for {what}")
        time.sleep(step)


def find_window(title, timeout=30, process=None):
    """The id of the visible top-level window whose title is exactly `title`."""
    pattern = "^" + "".join("\\" + c if c in ".^$*+?()[]{}|\\" else c for c in title) + "$"

    def probe():
        out = run(["xdotool", "search", "--onlyvisible", "--name", pattern], check=False)
        ids = [int(line) for line in out.split()]
        return ids[0] if ids else None

    return wait_until(f'the window "{title}"', probe, timeout, process=process)


def geometry(window):
    """(x, y, width, height) of a window's own area on the screen, without any frame."""
    screen = display.Display()
    try:
        target = screen.create_resource_object("window", window)
        size = target.get_geometry()
        # Asked of the server itself: a window manager's frame moves the window inside it.
        origin = target.translate_coords(screen.screen().root, 0, 0)
        return -origin.x, -origin.y, size.width, size.height
    finally:
        screen.close()


def focus(window):
    """Hands the keyboard to a window; without a window manager nobody else does."""
    run(["xdotool", "windowfocus", "--sync", str(window)])


def keys(*names):
    run(["xdotool", "key", "--clearmodifiers", "--delay", "40", *names])


def type_text(text):
    run(["xdotool", "type", "--clearmodifiers", "--delay", "60", text])


def type_serial(window, serial):
    """Types a serial into the main window's digit field: the window starts with the focus on
    the type list, and the field is four tab stops further on."""
    focus(window)
    keys("Tab", "Tab", "Tab", "Tab")
    type_text(serial)


def click(x, y):
    run(["xdotool", "mousemove", "--sync", str(x), str(y)])
    run(["xdotool", "click", "1"])


def screenshot(path, area=None):
    """Saves the screen, or the (x, y, width, height) part of it, as an image file."""
    crop = [] if area is None else ["-crop", "{2}x{3}+{0}+{1}".format(*area), "+repage"]
    run(["import", "-window", "root", *crop, path])


def read_ppm(path):
    """(width, height, rgb bytes) of any image ImageMagick can read."""
    data = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], capture_output=True,
                          check=True).stdout
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b"P6" or fields[3] != b"255":
        raise Failure(f"{path}: unexpected image format {fields}")
    width, height = int(fields[1]), int(fields[2])
    pixels = data[pos + 1:pos + 1 + width * height * 3]
    return width, height, pixels


def find_picture(shot_path, picture_path):
    """Where (x, y) the picture appears pixel for pixel in the screenshot, or None."""
    sw, sh, shot = read_ppm(shot_path)
    pw, ph, pic = read_ppm(picture_path)
    rows = [pic[r * pw * 3:(r + 1) * pw * 3] for r in range(ph)]
    for y in range(sh - ph + 1):
        line = shot[y * sw * 3:(y + 1) * sw * 3]
        at = line.find(rows[0])
        while at != -1:
            if at % 3 == 0 and at // 3 + pw <= sw:
                x = at // 3
                if all(shot[((y + r) * sw + x) * 3:((y + r) * sw + x + pw) * 3] == rows[r]
                       for r in range(1, ph)):
                    return x, y
            at = line.find(rows[0], at + 1)
    return None


def differing_pixels(image_a, image_b):
    """ImageMagick's count of pixels that differ between two images of the same size."""
    done = subprocess.run(["compare", "-metric", "AE", image_a, image_b, "null:"],
                          capture_output=True, text=True)
    if done.returncode not in (0, 1):
        raise Failure(f"compare failed on {image_a} and {image_b}: {done.stderr.strip()}")
    return int(float(done.stderr.split()[0]))


def ask_to_close(window):
    """Sends WM_DELETE_WINDOW, as a window manager does when the close box is pressed."""
    screen = display.Display()
    try:
        target = screen.create_resource_object("window", window)
        protocols = screen.intern_atom("WM_PROTOCOLS")
        delete = screen.intern_atom("WM_DELETE_WINDOW")
        if delete not in (target.get_wm_protocols() or []):
            raise Failure("the window does not take part in WM_DELETE_WINDOW")
        message = protocol.event.ClientMessage(window=target, client_type=protocols,
                                               data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        target.send_event(message, event_mask=X.NoEventMask)
        # A round trip before hanging up: an X server that sees the connection already closed
        # when it comes to read it drops the requests still unread, and the request is lost
        # without a trace. A window manager never hangs up after sending; this helper must not.
        screen.sync()
    finally:
        screen.close()


def start(program, log_path, extra_env=None):
    """Starts a program on the current display with its output in a log file; `extra_env` is
    set on top of the cleaned environment (a scale factor, a font configuration)."""
    env = dict(os.environ)
    # The program must meet the X server, whatever the caller's shell had chosen.
    env["QT_QPA_PLATFORM"] = "xcb"
    for key in ("QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR",
                "QT_STYLE_OVERRIDE", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "SESSION_MANAGER"):
        env.pop(key, None)
    # Keep the program away from whatever session bus, accessibility bus or session manager the
    # machine running the tests happens to have: their calls can stall start-up or exit for
    # their own time-outs, which says nothing about the program.
    env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + os.path.join(
        os.path.dirname(os.path.abspath(log_path)), "no-session-bus")
    env["NO_AT_BRIDGE"] = "1"
    env.update(extra_env or {})
    log = open(log_path, "wb")
    return subprocess.Popen([program], stdin=subprocess.DEVNULL, stdout=log,
                            stderr=subprocess.STDOUT, env=env)


def window_mapped(window):
    """Whether the window still exists and is shown on the screen."""
    screen = display.Display()
    try:
        target = screen.create_resource_object("window", window)
        try:
            return target.get_attributes().map_state != X.IsUnmapped
        except Exception:
            return False
    finally:
        screen.close()


def shown_titles():
    """The titles of the windows shown on the screen, a message box's included."""
    out = run(["xdotool", "search", "--onlyvisible", "--name", "."], check=False)
    return [run(["xdotool", "getwindowname", line], check=False).strip() for line in out.split()]


def threads_of(process):
    """One line per thread of a running process: its name and where in the kernel it waits."""
    tasks = f"/proc/{process.pid}/task"

    def read(tid, name):
        try:
            with open(os.path.join(tasks, tid, name), encoding="utf-8", errors="replace") as text:
                return text.read().strip()
        except OSError:
            return "?"

    tids = sorted(os.listdir(tasks), key=int) if os.path.isdir(tasks) else []
    return [f"{tid} {read(tid, 'comm')}: waits in {read(tid, 'wchan') or 'nothing'}"
            for tid in tids]


def wait_for_end(process, window, timeout):
    """Waits for a program asked to close its window to end and returns its status; on time-out
    the failure says whether the window never closed or the program hung after closing it."""
    try:
        return process.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        pass
    state = "is still shown" if window_mapped(window) else "has closed"
    shown = "; ".join(shown_titles()) or "none"
    threads = "; ".join(threads_of(process))
    raise Failure(f"the program did not end within {timeout} s of being asked to close its "
                  f"window; the window {state}; windows shown: {shown}; its threads: {threads}")


def close_and_expect_success(process, window, timeout=30):
    """Asks the window to close, as a window manager does, and fails unless the program then ends
    with status 0."""
    ask_to_close(window)
    status = wait_for_end(process, window, timeout=timeout)
    if status != 0:
        raise Failure(f"the program ended with status {status} instead of 0")


def stop(process):
    """Ends a program that is still running after a failure."""
    if process.poll() is None:
        process.kill()
        process.wait(timeout=10)


def run_check(check, description, passed):
    """The main program of an end-to-end test: reads --app, --cli and --work, runs `check` with
    them on the display and prints `passed`; on a failure prints why and the end of the
    program's log (vagonum.log in the work folder). Returns the exit status."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--app", required=True, help="the vagonum executable")
    parser.add_argument("--cli", required=True, help="the vagonum-cli executable")
    parser.add_argument("--work", required=True, help="folder for files, screenshots and logs")
    args = parser.parse_args()
    if not os.environ.get("DISPLAY"):
        print("FAIL: no X display; run this under xvfb-run", file=sys.stderr)
        return 1
    try:
        check(args)
    except Failure as error:
        print(f"FAIL: {error}", file=sys.stderr)
        log = os.path.join(args.work, "vagonum.log")
        if os.path.exists(log):
            with open(log, encoding="utf-8", errors="replace") as text:
                sys.stderr.write(text.read()[-4000:])
        return 1
    print(f"PASS: {passed}")
    return 0
