"""End-to-end journeys of the setup program: the real binary from the distribution folder, on a
fresh emulated machine each, read and driven through the accessibility bus.

Usage (inside the session that run.sh prepares): test_journeys.py <dist dir> [journey name ...]"""

import os
import re
import sys
import tempfile

import harness
from harness import expect

DEFAULT_PATH = "C:\\Ferravin Vorns"
REQUIRED = re.compile(r"^16,500,000 bytes$")
AVAILABLE = re.compile(r"^\d{1,3}(,\d{3})+ bytes$")
RECORD_LINE = b"InstallPath=C:\\Ferravin Vorns\r\n"
PROGRAM_FOLDER = "C:\\WINDOWS\\Start Menu\\Programs\\Ferravin Vorns"
SHORTCUTS = {
    "Ferravin Vorns.lnk": "FERRAVIN.EXE",
    "Ferravin Vorns Field Editor.lnk": "VORNEDIT.EXE",
    "Ferravin Vorns Read Me.lnk": "README.TXT",
}
SCREEN = (1024, 768)


class Journey(harness.Runs):
    """What one journey starts, so that everything is ended and reported whatever happens."""

    def __init__(self, dist, workdir):
        super().__init__(workdir)
        self.dist = dist

    def machine(self):
        return harness.Machine(self.dist, self.workdir)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def wait_started(setup):
    """Waits until start-up has filled the window: the path box holds the default path, which
    start-up writes just before it reads the install record. No message box may be open then on
    a machine with plenty of room."""
    setup.main_window()
    setup.wait_text("Installation Path", DEFAULT_PATH)
    box = setup.current_box()
    expect(box is None, f"expected no message box at start-up, got {box!r}")


def expect_uninstall(setup, shown):
    if shown:
        setup.wait_control("Uninstall", "push button")
        return
    button = setup.find("Uninstall", "push button")
    expect(button is None or not harness.is_showing(button),
           "expected \"Uninstall\" to be hidden, but it is showing")


def install_default(journey, machine):
    """Installs with the default path: Install, the completion box, OK, the end."""
    setup = journey.start(machine)
    wait_started(setup)
    setup.press_button("Install")
    setup.expect_box("Ferravin Vorns Installation Completed.", answer="OK")
    setup.expect_clean_exit()


def expect_installed(machine):
    target = machine.host_path(DEFAULT_PATH)
    expect(os.path.isdir(target), f"expected the target folder {target}")
    names = machine.payload_names()
    expect(names, f"expected payload files in {machine.dist}/win32")
    for name in names:
        copy = os.path.join(target, name)
        expect(os.path.isfile(copy), f"expected the payload file {name} in {target}")
        expect(read(copy) == read(os.path.join(machine.dist, "win32", name)),
               f"expected {copy} to hold the same bytes as the payload file")

    library = machine.host_path("C:\\WINDOWS\\SYSTEM\\msvbvm50.dll")
    expect(os.path.isfile(library), f"expected the run-time library at {library}")
    expect(read(library) == read(os.path.join(machine.dist, "msvbvm50.dll")),
           "expected the system directory's msvbvm50.dll to be the distribution's copy")

    record = machine.host_path("C:\\WINDOWS\\ferravin.ini")
    expect(os.path.isfile(record), f"expected the install record at {record}")
    text = read(record)
    expect(b"[Settings]\r\n" in text and RECORD_LINE in text,
           f"expected the record to hold [Settings] and {RECORD_LINE!r}, it holds {text!r}")

    folder = machine.host_path(PROGRAM_FOLDER)
    for name, file in SHORTCUTS.items():
        link = os.path.join(folder, name)
        expect(os.path.isfile(link), f"expected the shortcut {link}")
        data = read(link)
        expect(data[:4] == b"L\0\0\0", f"expected {name} to be a Shell Link file")
        want = f"{DEFAULT_PATH}\\{file}".encode("cp1252")
        expect(want in data, f"expected {name} to point at {want.decode()}")


# ----------------------------------------------------------------------------------------------
# Journeys


def journey_fresh_start_and_exit(journey):
    machine = journey.machine()
    setup = journey.start(machine)
    wait_started(setup)

    for name in ("c/WINDOWS/SYSTEM", "c/WINDOWS/Start Menu/Programs"):
        expect(os.path.isdir(os.path.join(machine.root, name)),
               f"expected the first start to create the machine's {name}")
    expect(os.path.isfile(os.path.join(machine.root, "machine.ini")),
           "expected the first start to write machine.ini")

    window = setup.main_window()
    expect(harness.extents(window) == (0, 0) + SCREEN,
           f"expected the window to cover the {SCREEN} screen, it covers "
           f"{harness.extents(window)}")
    for caption in ("Install", "Exit"):
        button = setup.wait_control(caption, "push button")
        x, y, w, h = harness.extents(button)
        expect(w > 0 and h > 0 and x >= 0 and y >= 0 and x + w <= SCREEN[0]
               and y + h <= SCREEN[1],
               f"expected {caption!r} on the screen, its box is {(x, y, w, h)}")
    expect_uninstall(setup, shown=False)
    setup.figure("Space Required", REQUIRED)
    setup.figure("Space Available", AVAILABLE)

    setup.press_button("Exit")
    setup.expect_clean_exit()
    expect(not os.path.exists(machine.host_path("C:\\WINDOWS\\ferravin.ini")),
           "expected Exit to write no install record")


def journey_record_shows_uninstall(journey):
    machine = journey.machine()
    machine.create()
    record = b"[Settings]\r\nInstallPath=C:\\Ferravin Vorns\r\n"
    machine.write("C:\\WINDOWS\\ferravin.ini", record)

    setup = journey.start(machine)
    wait_started(setup)
    expect_uninstall(setup, shown=True)
    setup.press_button("Exit")
    setup.expect_clean_exit()
    expect(read(machine.host_path("C:\\WINDOWS\\ferravin.ini")) == record,
           "expected the install record to be left as it was")


def journey_install_default_path(journey):
    machine = journey.machine()
    install_default(journey, machine)
    expect_installed(machine)


def journey_remove_after_install(journey):
    machine = journey.machine()
    install_default(journey, machine)
    expect_installed(machine)

    setup = journey.start(machine)
    wait_started(setup)
    expect_uninstall(setup, shown=True)
    setup.press_button("Uninstall")
    setup.expect_box("This will remove Ferravin Vorns from your system.", "Proceed ?",
                     answer="Yes")
    setup.expect_box("Ferravin Vorns has been removed.", answer="OK")
    setup.expect_clean_exit()

    target = machine.host_path(DEFAULT_PATH)
    for name in machine.payload_names():
        expect(not os.path.exists(os.path.join(target, name)),
               f"expected the removal to delete {name}")
    expect(not os.path.exists(target), f"expected the removal to delete the folder {target}")
    expect(not os.path.exists(machine.host_path("C:\\WINDOWS\\ferravin.ini")),
           "expected the removal to delete the install record")
    folder = machine.host_path(PROGRAM_FOLDER)
    for name in SHORTCUTS:
        expect(not os.path.exists(os.path.join(folder, name)),
               f"expected the removal to delete the shortcut {name}")
    expect(not os.path.exists(folder), f"expected the removal to delete the folder {folder}")
    expect(os.path.isdir(machine.host_path("C:\\WINDOWS\\Start Menu\\Programs")),
           "expected the Start menu's Programs folder to stay")

    again = journey.start(machine)
    wait_started(again)
    expect_uninstall(again, shown=False)
    again.press_button("Exit")
    again.expect_clean_exit()


def journey_second_setup_waits_for_the_first(journey):
    """Two setups on one machine: the second says why it cannot run and ends, the first goes on
    untouched and installs; a setup that was killed blocks nobody."""
    machine = journey.machine()
    first = journey.start(machine)
    wait_started(first)

    second = journey.start(machine)
    second.expect_box("Ferravin Vorns Setup is already running on this computer.", answer="OK")
    second.expect_clean_exit()
    expect(not first.ended(), "expected the first setup to keep running")

    first.press_button("Install")
    first.expect_box("Ferravin Vorns Installation Completed.", answer="OK")
    first.expect_clean_exit()
    expect_installed(machine)

    # A setup killed while it holds the machine lets go with its process.
    killed = journey.start(machine)
    wait_started(killed)
    killed.kill()
    after = journey.start(machine)
    wait_started(after)
    expect_uninstall(after, shown=True)
    after.press_button("Exit")
    after.expect_clean_exit()


JOURNEYS = [
    ("fresh start shows the defaults and Exit ends", journey_fresh_start_and_exit),
    ("an install record shows Uninstall", journey_record_shows_uninstall),
    ("install with the default path", journey_install_default_path),
    ("removal after an install", journey_remove_after_install),
    ("a second setup on the machine waits for the first", journey_second_setup_waits_for_the_first),
]


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    dist = os.path.abspath(argv[1])
    chosen = argv[2:]
    workdir = os.environ.get("E2E_WORKDIR") or tempfile.mkdtemp(prefix="ferravin-e2e-")
    passed = failed = 0
    for title, run in JOURNEYS:
        if chosen and run.__name__ not in chosen and title not in chosen:
            continue
        journey = Journey(dist, workdir)
        try:
            ok = harness.attempt(title, lambda: run(journey), journey)
        finally:
            journey.close()
        passed, failed = passed + ok, failed + (not ok)
    return harness.summary(passed, failed)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
