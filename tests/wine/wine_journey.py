"""The setup on a real Wine prefix, checked through a Windows implementation: a fresh prefix is
made with wineboot, the real setup binary installs into it (driven through the accessibility bus
like the end-to-end journeys), a small Windows console program reads each shortcut with the
shell's own link object and the install record with the profile functions, and then the removal
runs and the prefix must be as before. A second round puts a newer run-time library (a real PE
built by the cross compiler, with a version resource) into the system folder first: the install
must leave it alone.

Usage (inside the session that run.sh prepares):
  wine_journey.py <dist dir> <reader.exe> <newer library.dll>"""

import os
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))

import harness  # noqa: E402  (the end-to-end harness: AT-SPI and xdotool)
import wine_prefix  # noqa: E402
from wine_prefix import (DEFAULT_PATH, LIBRARY_HOST, LIBRARY_WINDOWS,  # noqa: E402
                         START_MENU_FOLDERS, Prefix, expect, expect_as_before,
                         expect_installed_as_windows_reads_it, expect_payload_installed,
                         field_map, run)

NEWER_VERSION = "99.1.2.3"  # the version resource of the library built for the second round


def install(journey, prefix):
    setup = journey.start(prefix)
    setup.main_window()
    setup.wait_text("Installation Path", DEFAULT_PATH)
    setup.press_button("Install")
    setup.expect_box("Ferravin Vorns Installation Completed.", answer="OK")
    setup.expect_clean_exit()


def remove(journey, prefix):
    setup = journey.start(prefix)
    setup.main_window()
    setup.wait_control("Uninstall", "push button")
    setup.press_button("Uninstall")
    setup.expect_box("This will remove Ferravin Vorns from your system.", "Proceed ?",
                     answer="Yes")
    setup.expect_box("Ferravin Vorns has been removed.", answer="OK")
    setup.expect_clean_exit()


def journey_install_and_remove(journey, prefix):
    before = prefix.snapshot()
    install(journey, prefix)
    prefix.settle()

    expect_payload_installed(prefix)
    expect(not os.path.exists(prefix.host("machine.ini")), "expected no machine.ini")

    general = expect_installed_as_windows_reads_it(prefix, LIBRARY_WINDOWS)
    expect(general.get("fileversion") == "none",
           f"expected the stand-in library to carry no version, Windows reads "
           f"{general.get('fileversion')!r}")

    remove(journey, prefix)
    prefix.settle()
    expect_as_before(before, prefix.snapshot(), wine_prefix.removal_leaves(before))


def journey_newer_library_stays(journey, prefix):
    shutil.copyfile(NEWER_LIBRARY, prefix.host(LIBRARY_HOST))
    before = prefix.snapshot()
    install(journey, prefix)
    prefix.settle()
    general = expect_installed_as_windows_reads_it(prefix, LIBRARY_WINDOWS)
    expect(general.get("fileversion") == NEWER_VERSION,
           f"expected the newer library ({NEWER_VERSION}) to stay, Windows reads "
           f"{general.get('fileversion')!r}")
    with open(NEWER_LIBRARY, "rb") as a, open(prefix.host(LIBRARY_HOST), "rb") as b:
        expect(a.read() == b.read(), "expected the newer library to be left byte for byte")
    remove(journey, prefix)
    prefix.settle()
    expect_as_before(before, prefix.snapshot(),
                     {k: "empty Start-menu folder the install made" for k in START_MENU_FOLDERS
                      if k not in before})


def journey_version_as_wine_reports_it(journey, prefix):
    """The version gate sees the version Wine gives programs: set the prefix to Windows NT 3.51
    (the user's Software\\Wine "Version"), and the reader and the setup must both see 3.51."""
    run(["wine", "reg", "add", "HKCU\\Software\\Wine", "/v", "Version", "/d", "nt351", "/f"],
        prefix.env, "setting the prefix's version")
    prefix.settle()
    try:
        general, _ = field_map(prefix.read(LIBRARY_WINDOWS, shortcuts=False))
        expect(general.get("version") == "3.51",
               f"expected Windows to report 3.51, it reports {general.get('version')!r}")
        setup = journey.start(prefix)
        setup.expect_box("Ferravin Vorns requires Windows 95 or higher.", answer="OK")
        setup.expect_clean_exit()
    finally:
        run(["wine", "reg", "delete", "HKCU\\Software\\Wine", "/v", "Version", "/f"],
            prefix.env, "restoring the prefix's version")
        prefix.settle()
    general, _ = field_map(prefix.read(LIBRARY_WINDOWS, shortcuts=False))
    expect(general.get("version") == "6.1",
           f"expected Windows to report 6.1 again, it reports {general.get('version')!r}")


def main(argv):
    global NEWER_LIBRARY
    if len(argv) != 4:
        print(__doc__)
        return 2
    dist = os.path.abspath(argv[1])
    reader, NEWER_LIBRARY = os.path.abspath(argv[2]), os.path.abspath(argv[3])
    workdir = os.environ.get("E2E_WORKDIR") or tempfile.mkdtemp(prefix="ferravin-wine-")
    journey = harness.Runs(workdir)
    passed = failed = 0
    try:
        prefix = Prefix(dist, workdir, reader)
        prefix.boot()
        for title, step in [("install into a Wine prefix, read by Windows, and remove",
                             journey_install_and_remove),
                            ("a newer run-time library in the prefix stays",
                             journey_newer_library_stays),
                            ("the version gate sees the version Wine reports",
                             journey_version_as_wine_reports_it)]:
            if not harness.attempt(title, lambda: step(journey, prefix), journey):
                failed += 1
                break  # the next round needs a clean prefix
            passed += 1
    except Exception as failure:
        failed += 1
        print(f"FAIL  preparing the prefix\n      {failure}", flush=True)
    finally:
        journey.close()
    return harness.summary(passed, failed)


NEWER_LIBRARY = None

if __name__ == "__main__":
    sys.exit(main(sys.argv))
