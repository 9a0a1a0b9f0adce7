"""A fresh Wine prefix as the machine of a journey, and what the journeys check in it: the files,
the shortcuts and the record as Windows itself reads them (read_install.exe, a Windows console
program built by the cross compiler), and the prefix after a removal against its state before
the install. Shared by the journey of the Linux program (wine_journey.py) and that of the Windows
program (setup_exe_journey.py)."""

import hashlib
import os
import shutil
import subprocess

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

# Wine's own files that change whenever Wine runs, whatever the programs do: the registry
# files it saves and the timestamp it keeps of the last prefix update.
CHURN = {"system.reg", "user.reg", "userdef.reg", ".update-timestamp"}
# Folders the install makes above the program folder when the prefix has no Windows-95-style
# Start menu; the removal takes away only the program folder itself.
START_MENU_FOLDERS = {os.path.join("drive_c", "windows", "Start Menu"),
                      os.path.join("drive_c", "windows", "Start Menu", "Programs")}


class JourneyFailure(AssertionError):
    """A journey saw something other than what it expected."""


def expect(condition, message):
    if not condition:
        raise JourneyFailure(message)


def run(command, env, what, timeout=240, cwd=None):
    result = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            timeout=timeout, cwd=cwd)
    output = result.stdout.decode("utf-8", "replace")
    expect(result.returncode == 0, f"{what} failed with status {result.returncode}:\n{output}")
    return output


class Prefix:
    """A fresh Wine prefix and a copy of the distribution (root, dist), the Wine environment to
    run Windows programs in it, and the reader that reads what the setup left there."""

    def __init__(self, dist, workdir, reader):
        self.workdir = workdir
        self.reader = reader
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

    def boot(self, prepare=None):
        """Makes the prefix with wineboot, or with the given preparing script (which boots it)."""
        command = [prepare, self.root] if prepare else ["wineboot", "-i"]
        run(command, self.env, "making the prefix")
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
        output = run(["wine", self.reader, RECORD, library_windows_path] + links, self.env,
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


def expect_payload_installed(prefix):
    """The game's files where Windows expects them, byte for byte, and the run-time library in
    the system folder a 32-bit program sees."""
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


def removal_leaves(before):
    """What a removal may leave changed in a prefix, each with its reason: the Start-menu folders
    the install made, and the run-time library, which other programs share."""
    allowed = {k: "empty Start-menu folder the install made" for k in START_MENU_FOLDERS
               if k not in before}
    allowed[LIBRARY_HOST] = "shared run-time library, kept by design"
    return allowed
