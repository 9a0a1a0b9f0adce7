"""The setup on a real Wine prefix, checked through a Windows implementation: a fresh prefix is
made with wineboot, the real setup binary installs into it (driven through the accessibility bus
like the end-to-end journeys), a small Windows console program reads each shortcut with the
shell's own link object and the install record with the profile functions, and then the removal
runs and the prefix must be as before. A second round puts a newer run-time library (a real PE
built by the cross compiler, with a version resource) into the system folder first: the install
must leave it alone.

Usage (inside the session that run.sh prepares):
  wine_journey.py <dist dir> <reader.exe> <newer library.dll>"""

import hashlib
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))

import harness  # noqa: E402  (the end-to-end harness: AT-SPI and xdotool)
from harness import expect  # noqa: E402

DEFAULT_PATH = "C:\\Ferravin Vorns"
RECORD = "C:\\WINDOWS\\ferravin.ini"
PROGRAM_FOLDER = "C:\\WINDOWS\\Start Menu\\Programs\\Ferravin Vorns"
# Caption and payload file of each shortcut the install makes.
SHORTCUTS = [
    ("Ferravin Vorns", "FERRAVIN.EXE"),
    ("Ferravin Vorns Field Editor", "VORNEDIT.EXE"),
    ("Ferravin Vorns Read Me", "README.TXT"),
]
# A 32-bit program's system32 is the host folder syswow64 of a 64-bit prefix.
LIBRARY_HOST = os.path.join("drive_c", "windows", "syswow64", "msvbvm50.dll")
LIBRARY_WINDOWS = "C:\\windows\\syswow64\\msvbvm50.dll"  # as the 64-bit reader reaches it
NEWER_VERSION = "99.1.2.3"  # the version resource of the library built for the second round

# Wine's own files that change whenever Wine runs, whatever the programs do: the registry
# files it saves and the timestamp it keeps of the last prefix update.
CHURN = {"system.reg", "user.reg", "userdef.reg", ".update-timestamp"}
# Folders the install makes above the program folder when the prefix has no Windows-95-style
# Start menu; the removal takes away only the program folder itself.
START_MENU_FOLDERS = {os.path.join("drive_c", "windows", "Start Menu"),
                      os.path.join("drive_c", "windows", "Start Menu", "Programs")}


def run(command, env, what, timeout=240):
    result = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            timeout=timeout)
    output = result.stdout.decode("utf-8", "replace")
    expect(result.returncode == 0, f"{what} failed with status {result.returncode}:\n{output}")
    return output


class Prefix:
    """A fresh Wine prefix and a copy of the distribution: what harness.Setup needs (root,
    dist), plus the Wine environment to run Windows programs in it."""

    def __init__(self, dist, workdir):
        self.workdir = workdir
        self.root = os.path.join(workdir, "prefix")
        self.dist = os.path.join(workdir, "dist")
        shutil.copytree(dist, self.dist, symlinks=False)
        self.env = dict(os.environ)
        self.env.update(
            WINEPREFIX=self.root,
            WINEDEBUG="-all",
            # No Mono or Gecko prompts, and no menu entries written to the host.
            WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d",
        )

    def boot(self):
        run(["wineboot", "-i"], self.env, "wineboot")
        self.settle()
        expect(os.path.isdir(os.path.join(self.root, "dosdevices")),
               "expected wineboot to make dosdevices")

    def settle(self):
        """Waits until the Wine server has ended, so that the prefix's files stay put."""
        run(["wineserver", "-w"], self.env, "wineserver -w")

    def host(self, *parts):
        return os.path.join(self.root, *parts)

    def snapshot(self):
        """Every entry below the prefix, without following links: folders, links with their
        targets, files with a hash of their contents."""
        entries = {}
        for folder, dirs, files in os.walk(self.root):
            for name in dirs + files:
                path = os.path.join(folder, name)
                rel = os.path.relpath(path, self.root)
                if rel in CHURN:
                    continue
                if os.path.islink(path):
                    entries[rel] = "link " + os.readlink(path)
                elif os.path.isdir(path):
                    entries[rel] = "folder"
                else:
                    with open(path, "rb") as f:
                        entries[rel] = "file " + hashlib.sha256(f.read()).hexdigest()
        return entries

    def read(self, library_windows_path, shortcuts=True):
        """Runs the reader on the record, a library and (unless told otherwise) the shortcuts;
        gives its fields as a list of (key, value, readable)."""
        links = [f"{PROGRAM_FOLDER}\\{caption}.lnk" for caption, _ in SHORTCUTS] if shortcuts \
            else []
        output = run(["wine", READER, RECORD, library_windows_path] + links, self.env,
                     "the reader")
        self.settle()
        fields = []
        for line in output.replace("\r\n", "\n").split("\n"):
            for sep in ("=", "!"):
                key, found, value = line.partition(sep)
                if found and key.isalpha():
                    fields.append((key, value, sep == "="))
                    break
        print("      the reader saw:", flush=True)
        for key, value, readable in fields:
            print(f"        {key}{'=' if readable else '!'}{value}", flush=True)
        return fields


def field_map(fields):
    """The reader's fields: the global ones, and per shortcut."""
    general, shortcuts, current = {}, {}, None
    for key, value, readable in fields:
        expect(readable, f"expected the reader to read {key}, it reports {value!r}")
        if key == "shortcut":
            current = shortcuts.setdefault(value, {})
        elif current is not None:
            current[key] = value
        else:
            general[key] = value
    return general, shortcuts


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


def expect_installed_as_windows_reads_it(prefix, library):
    general, shortcuts = field_map(prefix.read(library))
    expect(general.get("record") == DEFAULT_PATH,
           f"expected the record's InstallPath {DEFAULT_PATH!r}, Windows reads "
           f"{general.get('record')!r}")
    for caption, file in SHORTCUTS:
        link = f"{PROGRAM_FOLDER}\\{caption}.lnk"
        got = shortcuts.get(link)
        expect(got is not None, f"expected the reader to report {link}")
        want = {
            "target": f"{DEFAULT_PATH}\\{file}",
            "workdir": DEFAULT_PATH,
            "arguments": "",
            "description": caption,
        }
        for key, value in want.items():
            expect(got.get(key) == value,
                   f"expected {caption}.lnk to give {key} {value!r}, Windows reads "
                   f"{got.get(key)!r}")
    return general


def expect_as_before(before, after, allowed):
    """The prefix after the removal equals the one before the install, apart from the entries
    in allowed (each a reason)."""
    changed = sorted(k for k in set(before) | set(after) if before.get(k) != after.get(k))
    unexplained = [k for k in changed if k not in allowed]
    expect(not unexplained,
           "expected the removal to leave the prefix as before the install, but these differ:\n"
           + "\n".join(f"  {k}: {before.get(k)} -> {after.get(k)}" for k in unexplained[:40]))
    for k in changed:
        print(f"      left: {k} ({allowed[k]})", flush=True)


def journey_install_and_remove(journey, prefix):
    before = prefix.snapshot()
    install(journey, prefix)
    prefix.settle()

    # Files where Windows expects them, byte for byte.
    target = prefix.host("drive_c", "Ferravin Vorns")
    for name in sorted(os.listdir(os.path.join(prefix.dist, "win32"))):
        with open(os.path.join(prefix.dist, "win32", name), "rb") as a, \
                open(os.path.join(target, name), "rb") as b:
            expect(a.read() == b.read(), f"expected {name} in {target} as in the payload")
    with open(os.path.join(prefix.dist, "msvbvm50.dll"), "rb") as a, \
            open(prefix.host(LIBRARY_HOST), "rb") as b:
        expect(a.read() == b.read(), f"expected the run-time library at {LIBRARY_HOST}")
    expect(not os.path.exists(prefix.host("drive_c", "windows", "system32", "msvbvm50.dll")),
           "expected nothing in the 64-bit system32")
    expect(not os.path.exists(prefix.host("machine.ini")), "expected no machine.ini")

    general = expect_installed_as_windows_reads_it(prefix, LIBRARY_WINDOWS)
    expect(general.get("fileversion") == "none",
           f"expected the stand-in library to carry no version, Windows reads "
           f"{general.get('fileversion')!r}")

    remove(journey, prefix)
    prefix.settle()
    allowed = {k: "empty Start-menu folder the install made" for k in START_MENU_FOLDERS}
    # The run-time library is shared with other programs, so the removal leaves it.
    allowed[LIBRARY_HOST] = "shared run-time library, kept by design"
    expect_as_before(before, prefix.snapshot(), allowed)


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
    global READER, NEWER_LIBRARY
    if len(argv) != 4:
        print(__doc__)
        return 2
    dist = os.path.abspath(argv[1])
    READER, NEWER_LIBRARY = os.path.abspath(argv[2]), os.path.abspath(argv[3])
    workdir = os.environ.get("E2E_WORKDIR") or tempfile.mkdtemp(prefix="ferravin-wine-")
    journey = harness.Runs(workdir)
    passed = failed = 0
    try:
        prefix = Prefix(dist, workdir)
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


READER = NEWER_LIBRARY = None

if __name__ == "__main__":
    sys.exit(main(sys.argv))
