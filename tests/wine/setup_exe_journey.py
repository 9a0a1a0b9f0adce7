"""setup.exe, the Windows program, on a real Wine prefix, driven through its own window as a
user drives it: the pointer and the keyboard (xdotool) at the positions of the window's layout
(the window covers the 1024x768 screen, picMain is centred in it, the controls sit inside its
one-pixel border). What the window shows is read from the system itself by read_windows.exe, a
Windows console program that lists the desktop's windows and their controls (class, text,
rectangle, focus) as Windows holds them.

One journey: a fresh prefix set up as a Windows 95 machine (prepare_prefix.sh); the window laid
out as designed; a folder opened in the directory list, typing, Tab and Shift+Tab, a drive
picked in the drive list; Install to C:\\Ferravin Vorns; the files in the prefix,
the three shortcuts read back through IShellLinkA and the record through
GetPrivateProfileStringA (read_install.exe); then setup.exe again, Uninstall, Escape (which a
Yes/No box ignores), Yes; and the prefix as before the install.

Usage (inside the display that run_setup_exe.sh starts):
  setup_exe_journey.py <dist dir> <read_install.exe> <read_windows.exe>
Every wait polls until a generous deadline; nothing here measures or asserts on time."""

import math
import os
import subprocess
import sys
import tempfile
import time
import traceback

import wine_prefix
from wine_prefix import (DEFAULT_PATH, LIBRARY_WINDOWS, Prefix, expect, expect_as_before,
                         expect_installed_as_windows_reads_it, expect_payload_installed)

HERE = os.path.dirname(os.path.abspath(__file__))
DEADLINE = 60.0  # seconds before a wait gives up; only ever a limit, never a measurement
POLL = 0.2

APP_TITLE = "Ferravin Vorns Setup for Windows 95"
WELCOME = ("Welcome to Ferravin Vorns.   This installer will copy the game to your hard drive.  "
           "Please enter an Installation Path below.")
SCREEN = (1024, 768)
PICTURE = (613, 388)
BORDER = 1
# The controls as designed: system class, text (None: not compared), left, top, width, height
# within picMain's border. The labels are sized to their text in MS Sans Serif 8 point.
LAYOUT = [
    ("Edit", WELCOME, 128, 52, 193, 69),
    ("ComboBox", "c:", 130, 128, 191, 21),
    ("ListBox", None, 130, 156, 191, 96),
    ("Static", "Space Required", 346, 208, 77, 13),
    ("Static", "Space Available", 346, 242, 77, 13),
    ("Static", "Installation Path", 130, 270, 75, 13),
    ("Edit", DEFAULT_PATH, 130, 286, 191, 21),
    ("Static", "Progress:", 346, 278, 44, 13),
    ("Button", "Install", 240, 324, 80, 23),
    ("Button", "Exit", 494, 324, 80, 24),
]
UNINSTALL = ("Button", "Uninstall", 128, 324, 80, 23)
# The height of a row of the directory list.
ROW_HEIGHT = 16
# The progress bar: a label without text, 1 pixel wide as designed, grown by 200 / n pixels
# (whole pixels) for each of the n payload files.
BAR = ("Static", "", 352, 294, 1, 21)


# The system's own libraries, which every Windows has: setup.exe is linked statically against
# everything else (the C++ run time, the thread library), so that it runs from a disc alone.
SYSTEM_LIBRARIES = {"kernel32.dll", "user32.dll", "gdi32.dll", "comctl32.dll", "advapi32.dll",
                    "shell32.dll", "ole32.dll", "oleaut32.dll", "version.dll", "msvcrt.dll"}


def expect_system_libraries_only(program):
    """The libraries the program file imports, as the cross toolchain's objdump reads them."""
    output = subprocess.run(["i686-w64-mingw32-objdump", "-p", program], check=True,
                            stdout=subprocess.PIPE).stdout.decode("utf-8", "replace")
    imported = {line.split(":", 1)[1].strip().lower() for line in output.splitlines()
                if line.strip().startswith("DLL Name:")}
    expect("kernel32.dll" in imported and "user32.dll" in imported,
           f"expected setup.exe to import the system's kernel32 and user32, it imports {imported}")
    expect(imported <= SYSTEM_LIBRARIES,
           f"expected setup.exe to need only the system's own libraries, it also imports "
           f"{sorted(imported - SYSTEM_LIBRARIES)}")


def picture_origin():
    """Where picMain lies: centred on the screen, a half pixel rounded away from zero."""
    return tuple(math.floor((screen - box) / 2 + 0.5) for screen, box in zip(SCREEN, PICTURE))


def on_screen(layout):
    """A designed control's rectangle on the screen: (left, top, right, bottom)."""
    _, _, left, top, width, height = layout
    x, y = picture_origin()
    return (x + BORDER + left, y + BORDER + top, x + BORDER + left + width,
            y + BORDER + top + height)


def centre(rect):
    left, top, right, bottom = rect
    return (left + right) // 2, (top + bottom) // 2


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True)


def click(rect):
    x, y = centre(rect)
    xdotool("mousemove", "--sync", str(x), str(y))
    xdotool("click", "1")


def unescape(text):
    out, i = [], 0
    while i < len(text):
        if text[i] == "\\" and i + 1 < len(text):
            out.append({"n": "\n", "r": "\r", "t": "\t", "\\": "\\"}.get(text[i + 1], text[i + 1]))
            i += 2
            continue
        out.append(text[i])
        i += 1
    return "".join(out)


class Window:
    """A top-level window as read_windows.exe reports it, with its controls."""

    def __init__(self, fields):
        self.cls, self.title = fields[0], unescape(fields[1])
        self.rect = tuple(int(v) for v in fields[2:6])
        self.controls = []

    def find(self, cls, text=None):
        for control in self.controls:
            if control.cls == cls and (text is None or control.text == text):
                return control
        return None

    def texts(self, cls):
        return [c.text for c in self.controls if c.cls == cls and c.visible]

    def __repr__(self):
        inside = ", ".join(f"{c.cls} {c.text!r}" for c in self.controls if c.visible)
        return f"{self.cls} {self.title!r} [{inside}]"


class Control:
    def __init__(self, fields):
        self.cls, self.id = fields[0], int(fields[1])
        self.visible, self.focus = fields[2] == "1", fields[3] == "1"
        self.rect = tuple(int(v) for v in fields[4:8])
        self.text = unescape(fields[8]) if len(fields) > 8 else ""


class SetupExe:
    """One run of setup.exe in the prefix."""

    def __init__(self, prefix, window_reader, log_dir):
        self.prefix = prefix
        self.window_reader = window_reader
        fd, self.log_path = tempfile.mkstemp(prefix="setup-exe-", suffix=".log", dir=log_dir)
        self.log = os.fdopen(fd, "w")
        self.process = subprocess.Popen(["wine", "setup.exe"], cwd=prefix.dist, env=prefix.env,
                                        stdout=self.log, stderr=subprocess.STDOUT)

    def output(self):
        self.log.flush()
        with open(self.log_path, errors="replace") as f:
            return f.read()

    def ended(self):
        return self.process.poll() is not None

    def kill(self):
        if not self.ended():
            self.process.kill()
            self.process.wait()
        self.log.close()

    def windows(self):
        """The visible top-level windows of the desktop."""
        result = subprocess.run(["wine", self.window_reader], env=self.prefix.env,
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=120)
        windows = []
        for line in result.stdout.decode("cp1252", "replace").splitlines():
            fields = line.rstrip("\r").split("\t")
            if fields[0] == "window" and len(fields) >= 7:
                windows.append(Window(fields[1:]))
            elif fields[0] == "control" and len(fields) >= 9 and windows:
                windows[-1].controls.append(Control(fields[1:]))
        return windows

    def wait_for(self, probe, what):
        end = time.monotonic() + DEADLINE
        seen = []
        while True:
            expect(not self.ended(), f"the program ended (status {self.process.returncode}) "
                                     f"while waiting for {what}; output:\n{self.output()}")
            seen = self.windows()
            found = probe(seen)
            if found:
                return found
            expect(time.monotonic() < end, f"gave up waiting for {what}; the desktop shows "
                                           f"{seen!r}")
            time.sleep(POLL)

    def main_window(self, path=DEFAULT_PATH):
        """The setup window once start-up has filled the path box."""
        def probe(windows):
            for window in windows:
                if window.cls != "FerravinVornsSetup":
                    continue
                box = window.find("Edit", path)
                picture = window.find("FerravinVornsPicture")
                if box and box.visible and picture and picture.visible:
                    return window
            return None
        return self.wait_for(probe, f"the setup window with {path!r} in its path box")

    def box(self, text):
        """The message box whose text starts with the given one."""
        def probe(windows):
            for window in windows:
                if window.cls == "#32770" and any(t.startswith(text)
                                                  for t in window.texts("Static")):
                    return window
            return None
        return self.wait_for(probe, f"a message box saying {text!r}")

    def answer(self, box, caption):
        for control in box.controls:
            if control.cls == "Button" and control.visible and \
                    control.text.replace("&", "") == caption:
                click(control.rect)
                return
        raise wine_prefix.JourneyFailure(f"{box!r} has no button {caption!r}")

    def wait_exit(self):
        try:
            status = self.process.wait(timeout=DEADLINE)
        except subprocess.TimeoutExpired:
            raise wine_prefix.JourneyFailure(
                f"expected the program to end; the desktop shows {self.windows()!r}") from None
        expect(status == 0, f"expected exit status 0, got {status}; output:\n{self.output()}")


def expect_box(box, text, buttons):
    expect(box.title == APP_TITLE, f"expected the box titled {APP_TITLE!r}, it is {box.title!r}")
    expect(any(t.replace("\r", "") == text for t in box.texts("Static")),
           f"expected the box to say {text!r}: {box!r}")
    shown = sorted(t.replace("&", "") for t in box.texts("Button"))
    expect(shown == sorted(buttons), f"expected the buttons {buttons}: {box!r}")


def expect_layout(window):
    """picMain centred and every control where the design puts it, as the system holds them."""
    x, y = picture_origin()
    picture = window.find("FerravinVornsPicture")
    expect(picture.rect == (x, y, x + PICTURE[0], y + PICTURE[1]),
           f"expected picMain at {x}, {y}, {PICTURE[0]} x {PICTURE[1]}, it is at {picture.rect}")
    for layout in LAYOUT:
        cls, text = layout[0], layout[1]
        control = window.find(cls, text) if text is not None else window.find(cls)
        expect(control is not None and control.visible,
               f"expected a {cls} {text!r} on the window: {window!r}")
        expect(control.rect == on_screen(layout),
               f"expected the {cls} {text!r} at {on_screen(layout)}, it is at {control.rect}")


def expect_full_bar(prefix, setup):
    """The progress bar as the copy left it: shown, and grown by its step for every file."""
    files = [n for n in os.listdir(os.path.join(prefix.dist, "win32")) if not n.startswith(".")]
    left, top, _, bottom = on_screen(BAR)
    width = BAR[4] + len(files) * (200 // len(files))
    window = next(w for w in setup.windows() if w.cls == "FerravinVornsSetup")
    bars = [c for c in window.controls if c.cls == "Static" and c.text == "" and c.visible]
    expect([c.rect for c in bars] == [(left, top, left + width, bottom)],
           f"expected the progress bar shown at {left}, {top}, {width} x {bottom - top}, the "
           f"window shows {[c.rect for c in bars]}")


def wait_focus(setup, cls, what, text=None):
    """Waits for the keyboard focus on a control of the setup window of this class (and text)."""
    def probe(windows):
        for w in windows:
            control = focused(w) if w.cls == "FerravinVornsSetup" else None
            if control and control.cls == cls and (text is None or control.text == text):
                return w
        return None
    return setup.wait_for(probe, what)


def path_box(window):
    """The target path box: the text box where the design puts it."""
    return next((c for c in window.controls
                 if c.cls == "Edit" and c.rect == on_screen(LAYOUT[6])), None)


def focused(window):
    return next((c for c in window.controls if c.focus), None)


def install(prefix, runs):
    setup = runs.start()
    window = setup.main_window()
    expect_layout(window)
    expect(not window.find("Button", "Uninstall").visible, "expected Uninstall hidden")
    expect(focused(window) is path_box(window), f"expected the focus in the path box, it is on "
                                        f"{vars(focused(window)) if focused(window) else None}")

    # A double-click on the directory list's second entry (the first folder below C:\) opens
    # it: the path box follows with that folder, its text selected and the focus in it.
    left, top, right, _ = on_screen(LAYOUT[2])
    x, y = (left + right) // 2, top + 2 + ROW_HEIGHT + ROW_HEIGHT // 2
    xdotool("mousemove", "--sync", str(x), str(y))
    xdotool("click", "--repeat", "2", "--delay", "80", "1")

    def opened(windows):
        for w in windows:
            box = path_box(w) if w.cls == "FerravinVornsSetup" else None
            if box and box.focus and box.text != DEFAULT_PATH and box.text.startswith("C:\\") \
                    and box.text.endswith("\\Ferravin Vorns") and box.text.count("\\") == 2:
                return w
        return None
    setup.wait_for(opened, "the path box to follow a folder opened in the directory list")

    # Typing replaces the selected path; Tab and Shift+Tab move along the tab order.
    xdotool("type", "--delay", "50", "C:\\Games")
    setup.main_window("C:\\Games")
    xdotool("key", "Tab")
    wait_focus(setup, "ComboBox", "the focus on the drive list after Tab")
    xdotool("key", "shift+Tab")
    wait_focus(setup, "Edit", "the focus back in the path box after Shift+Tab", "C:\\Games")
    # Down on the closed drive list picks the next drive: the directory list moves to that
    # drive's current folder and the path box follows, with the focus in it again.
    xdotool("key", "Tab")
    wait_focus(setup, "ComboBox", "the focus on the drive list after Tab")
    xdotool("key", "Down")

    def drive_picked(windows):
        for w in windows:
            drives = w.find("ComboBox") if w.cls == "FerravinVornsSetup" else None
            box = path_box(w) if drives else None
            if box and box.focus and drives.text[:2] not in ("", "c:") and \
                    box.text.startswith(drives.text[:2].upper() + "\\") and \
                    box.text.endswith("\\Ferravin Vorns"):
                return w
        return None
    setup.wait_for(drive_picked, "the drive list to pick the next drive and the path box to follow")

    xdotool("key", "Home", "shift+End")
    xdotool("type", "--delay", "50", DEFAULT_PATH)
    setup.main_window(DEFAULT_PATH)

    click(on_screen(LAYOUT[8]))  # Install
    box = setup.box("Ferravin Vorns Installation Completed.")
    expect_box(box, "Ferravin Vorns Installation Completed.", ["OK"])
    expect_full_bar(prefix, setup)
    setup.answer(box, "OK")
    setup.wait_exit()


def remove(prefix, runs):
    setup = runs.start()
    window = setup.main_window()
    uninstall = window.find("Button", "Uninstall")
    expect(uninstall is not None and uninstall.visible, f"expected Uninstall shown: {window!r}")
    expect(uninstall.rect == on_screen(UNINSTALL),
           f"expected Uninstall at {on_screen(UNINSTALL)}, it is at {uninstall.rect}")
    click(on_screen(UNINSTALL))
    question = "This will remove Ferravin Vorns from your system.\nProceed ?"
    box = setup.box("This will remove Ferravin Vorns from your system.")
    expect_box(box, question, ["Yes", "No"])
    # Escape does not answer a Yes/No box: were it taken for No, the program would end here and
    # no removal box would follow.
    xdotool("key", "Escape")
    box = setup.box("This will remove Ferravin Vorns from your system.")
    setup.answer(box, "Yes")
    box = setup.box("Ferravin Vorns has been removed.")
    expect_box(box, "Ferravin Vorns has been removed.", ["OK"])
    setup.answer(box, "OK")
    setup.wait_exit()


class Runs:
    """The runs of setup.exe in one prefix; ends any still running."""

    def __init__(self, prefix, window_reader, log_dir):
        self.prefix, self.window_reader, self.log_dir = prefix, window_reader, log_dir
        self.runs = []

    def start(self):
        setup = SetupExe(self.prefix, self.window_reader, self.log_dir)
        self.runs.append(setup)
        return setup

    def close(self):
        for setup in self.runs:
            setup.kill()


def journey(prefix, runs):
    expect_system_libraries_only(os.path.join(prefix.dist, "setup.exe"))
    before = prefix.snapshot()
    install(prefix, runs)
    prefix.settle()
    expect_payload_installed(prefix)
    expect_installed_as_windows_reads_it(prefix, LIBRARY_WINDOWS)
    remove(prefix, runs)
    prefix.settle()
    expect_as_before(before, prefix.snapshot(), wine_prefix.removal_leaves(before))


def main(argv):
    if len(argv) != 4:
        print(__doc__)
        return 2
    dist = os.path.abspath(argv[1])
    install_reader, window_reader = os.path.abspath(argv[2]), os.path.abspath(argv[3])
    workdir = os.environ.get("E2E_WORKDIR") or tempfile.mkdtemp(prefix="ferravin-setup-exe-")
    title = "setup.exe installs into a Wine prefix through its window, Windows reads it, removes"
    runs = None
    try:
        prefix = Prefix(dist, workdir, install_reader)
        prefix.boot(prepare=os.path.join(HERE, "prepare_prefix.sh"))
        runs = Runs(prefix, window_reader, workdir)
        journey(prefix, runs)
        print(f"PASS  {title}", flush=True)
        passed, failed = 1, 0
    except Exception as failure:
        detail = str(failure) if isinstance(failure, wine_prefix.JourneyFailure) \
            else traceback.format_exc()
        print(f"FAIL  {title}\n      {detail}", flush=True)
        for number, setup in enumerate(runs.runs if runs else [], 1):
            if setup.output().strip():
                print(f"      output of run {number}:\n{setup.output()}", flush=True)
        passed, failed = 0, 1
    finally:
        if runs:
            runs.close()
    print(f"{passed} passed, {failed} failed", flush=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
