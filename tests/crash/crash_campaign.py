"""Crash consistency of the real setup program: installs and removals killed with SIGKILL at
seeded random moments, each followed by checks of what the kill left and by a run of the setup
that finishes the job. Runs inside the display that run.sh starts (Xvfb, no window manager).

Three kinds of kill:
  - install: the distribution outside the machine (its own drive, D:), the default target
    C:\Ferravin Vorns, which holds the user's saved games;
  - root install: the distribution at C:\SETUP inside the machine, so that start-up makes it the
    current folder of C:; the user offers C:\GAMES, answers No to the question about the existing
    folder, then types C:\ and answers Yes. The game goes to the root of C: itself: nothing is
    written into C:\SETUP or C:\GAMES, where the user's files bear the game's names;
  - removal: of a complete install to the default target.

For every kill:
  - every INI file is whole: machine.ini as it was, the install record either absent or the
    complete record (the old text or the new one, never a torn one);
  - the user's files, in the target folder and elsewhere, are byte for byte as they were, and the
    folders the install must not touch are as they were, entry by entry;
  - the setup, run again, finishes the job (install again by the same steps; or uninstall again
    where the record survived, else install and uninstall), and the machine then matches, entry by
    entry with hashes, the machine that a clean install or a clean removal leaves.

The window is driven as a user drives it, through the pointer and the keyboard (xdotool): the
window covers the 1024x768 screen, the picture box (613x388) is centred in it, and a message box
answers Enter with its default button (Yes or OK), Alt+N with No.

Usage: crash_campaign.py <dist dir>
Environment: CRASH_SEED (default: from the clock; printed, so that a run can be replayed),
CRASH_KILLS (kills of the removal, and of the installs shared between the two install kinds;
default 100), CRASH_WORKDIR (where the machines live).
Nothing here measures or asserts on time; the waits are only limits."""

import hashlib
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SCREEN = (1024, 768)
PICTURE = (613, 388)
# Button rectangles inside the picture box (left, top, width, height), inside its 1-pixel border.
INSTALL = (240, 324, 80, 23)
UNINSTALL = (128, 324, 80, 23)
PATH_BOX = (130, 286, 191, 21)

# Generated files, so that a kill lands in the middle of the copy. Big enough that copying takes
# a few milliseconds even on a memory file system, where a file costs little else.
PAYLOAD_FILES = 300
PAYLOAD_FILE_BYTES = 256 * 1024
MIN_WINDOW_MS = 2.0  # the least span over which kills are spread
DEADLINE = 30.0  # seconds before a wait gives up
POLL = 0.002

MACHINE_INI = (
    "[Windows]\r\nVersion=4.0\r\nWindowsDirectory=C:\\WINDOWS\r\n"
    "SystemDirectory=C:\\WINDOWS\\SYSTEM\r\n[Labels]\r\nC=\r\n[Intl]\r\nsThousand=,\r\n"
)
TARGET = "C:\\Ferravin Vorns"
PROGRAM_FOLDER = "C:\\WINDOWS\\Start Menu\\Programs\\Ferravin Vorns"
RECORD = "C:\\WINDOWS\\ferravin.ini"
LIBRARY = "C:\\WINDOWS\\SYSTEM\\msvbvm50.dll"

# The user's own files: in the target folder (which therefore exists before the install), beside
# the record, in the system directory, at the root and in the distribution folder.
USER_FILES = {
    "C:\\Ferravin Vorns\\SAVE01.SAV": b"saved game 1",
    "C:\\Ferravin Vorns\\SAVES\\SLOT2.SAV": b"saved game 2",
    "C:\\WINDOWS\\WIN.INI": b"[windows]\r\nload=\r\n",
    "C:\\WINDOWS\\SYSTEM\\USER.DAT": b"user settings",
    "C:\\WINDOWS\\Start Menu\\Programs\\Accessories\\Notepad.lnk": b"the user's shortcut",
    "C:\\AUTOEXEC.BAT": b"@ECHO OFF\r\n",
    "C:\\README.TXT": b"the user's read-me at the root",
}
DIST_USER_FILE = "NOTES.TXT"
DIST_USER_NOTES = b"the user's notes beside the setup"

# For the root install: the distribution lies at C:\SETUP, and the user's files there and in
# C:\GAMES bear the game's names, so that an install into either folder would overwrite them.
# The root's README.TXT is left out: an install to the root replaces it, as it should.
ROOT_SETUP = "C:\\SETUP"
ROOT_DECLINED = "C:\\GAMES"
ROOT_USER_FILES = dict(
    {path: data for path, data in USER_FILES.items() if path != "C:\\README.TXT"},
    **{
        "C:\\SETUP\\README.TXT": b"the user's notes on this setup",
        "C:\\GAMES\\FERRAVIN.EXE": b"the user's own older copy of the game",
        "C:\\GAMES\\README.TXT": b"the read-me of the user's games folder",
        "C:\\GAMES\\F0000.DAT": b"a data file of another game",
        "C:\\GAMES\\SAVE01.SAV": b"a saved game of another game",
    })


class CampaignFailure(AssertionError):
    pass


def expect(condition, message):
    if not condition:
        raise CampaignFailure(message)


# ----------------------------------------------------------------------------------------------
# Machines on the host


def host_path(root, windows_path):
    drive, rest = windows_path.split(":", 1)
    parts = [p for p in rest.split("\\") if p]
    return os.path.join(root, drive.lower(), *parts)


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def listing(root):
    """Every entry below root: relative path -> (kind, sha256 of the content or link target,
    permission bits)."""
    entries = {}
    for folder, dirs, files in os.walk(root):
        for name in dirs + files:
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, root)
            st = os.lstat(path)
            if os.path.islink(path):
                entries[rel] = ("link", os.readlink(path), 0)
            elif os.path.isdir(path):
                entries[rel] = ("dir", "", st.st_mode & 0o7777)
            elif os.path.isfile(path):
                entries[rel] = ("file", hashlib.sha256(read(path)).hexdigest(), st.st_mode & 0o7777)
            else:
                entries[rel] = ("other", "", st.st_mode & 0o7777)
    return entries


def differences(expected, actual):
    lines = []
    for rel in sorted(set(expected) | set(actual)):
        if rel not in actual:
            lines.append(f"missing {rel}")
        elif rel not in expected:
            lines.append(f"extra {rel} {actual[rel][0]}")
        elif expected[rel] != actual[rel]:
            lines.append(f"differs {rel}: {expected[rel]} -> {actual[rel]}")
    return lines


def make_distribution(source, dest):
    """A copy of the distribution with a payload of a few hundred small files besides the
    stand-in game files, and a file of the user's own."""
    shutil.copytree(source, dest, symlinks=False)
    for i in range(PAYLOAD_FILES):
        write(os.path.join(dest, "win32", f"F{i:04d}.DAT"),
              f"payload file {i}\r\n".encode().ljust(PAYLOAD_FILE_BYTES, b"."))
    write(os.path.join(dest, DIST_USER_FILE), DIST_USER_NOTES)


def make_fresh_machine(root, user_files, dist=None, setup_dir=None):
    """A machine as the platform makes it on first start, with the user's files, and a copy of
    the distribution at setup_dir when one is given."""
    for folder in ("WINDOWS\\SYSTEM", "WINDOWS\\Start Menu\\Programs"):
        os.makedirs(host_path(root, "C:\\" + folder), exist_ok=True)
    with open(os.path.join(root, "machine.ini"), "w", newline="") as ini:
        ini.write(MACHINE_INI)
    if setup_dir:
        shutil.copytree(dist, host_path(root, setup_dir), symlinks=False)
    for path, data in user_files.items():
        write(host_path(root, path), data)


def copy_machine(source, dest):
    if os.path.exists(dest):
        shutil.rmtree(dest)
    shutil.copytree(source, dest, symlinks=True)


# ----------------------------------------------------------------------------------------------
# The running program


def control_centre(control):
    left = round((SCREEN[0] - PICTURE[0]) / 2)
    top = round((SCREEN[1] - PICTURE[1]) / 2)
    x, y, w, h = control
    return left + 1 + x + w // 2, top + 1 + y + h // 2


class InstallKind:
    """One kind of install run: the machine it starts from, where the distribution lies, what the
    user does before the install, and what the install must leave."""

    def __init__(self, name, fresh, user_files, target, setup_dir=None, declined=None,
                 typed=None, untouched=()):
        self.name = name
        self.fresh = fresh  # the machine before the install
        self.user_files = user_files
        self.target = target  # as the install records it
        self.setup_dir = setup_dir  # the distribution's folder on the machine; None: outside it
        self.declined = declined  # a folder offered first, its question answered No
        self.typed = typed  # the target as typed; None keeps the default text
        self.untouched = untouched  # folders that must stay entry for entry as they were
        self.record_text = b"[Settings]\r\nInstallPath=" + target.encode() + b"\r\n"
        self.untouched_listings = {}
        self.installed_listing = None
        self.window_ms = None


def xdotool(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True)


class Setup:
    def __init__(self, dist, root, log):
        env = dict(os.environ, FERRAVIN_MACHINE=root, QT_QPA_PLATFORM="xcb")
        env.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
        self.process = subprocess.Popen([os.path.join(dist, "setup")], cwd=dist, env=env,
                                        stdout=log, stderr=subprocess.STDOUT)

    def ended(self):
        return self.process.poll() is not None

    def windows(self):
        out = xdotool("search", "--onlyvisible", "--pid", str(self.process.pid)).stdout
        return out.split()

    def wait_for_window(self):
        end = time.monotonic() + DEADLINE
        while not self.windows():
            expect(not self.ended(), f"the program ended at start ({self.process.returncode})")
            expect(time.monotonic() < end, "the window did not appear")
            time.sleep(POLL)
        self.main = self.windows()[0]
        # The start-up sequence runs on the window's first resize; let it finish.
        time.sleep(0.1)

    def press(self, button):
        # A button down and up at once: "click" would hold it down for 100 ms.
        x, y = control_centre(button)
        xdotool("mousemove", str(x), str(y), "mousedown", "1", "mouseup", "1")

    def type_target(self, text):
        """Clicks into the path box, selects its whole text and types text over it."""
        x, y = control_centre(PATH_BOX)
        xdotool("mousemove", str(x), str(y), "mousedown", "1", "mouseup", "1",
                "key", "--delay", "1", "ctrl+a", "type", "--delay", "1", text)

    def decline(self, folder):
        """Offers an existing folder as the target and answers its question with No (Alt+N): the
        program must go on, back at its window. A press that the window did not take yet is
        repeated; a key that went elsewhere is sent again."""
        self.type_target(folder)
        end = time.monotonic() + DEADLINE
        box = None
        while box is None:
            expect(time.monotonic() < end, f"no question about the existing folder {folder}")
            self.press(INSTALL)
            box = self.wait_for_box(timeout=2.0)
            expect(not self.ended(), f"the program ended after {folder} was offered")
        while box in self.boxes():
            expect(time.monotonic() < end and not self.ended(),
                   f"the question about {folder} did not close on No")
            xdotool("key", "alt+n")
            close = time.monotonic() + 2.0
            while box in self.boxes() and time.monotonic() < close and not self.ended():
                time.sleep(POLL)
        expect(not self.ended(), f"the program ended when {folder} was declined")
        self.refocus()

    def refocus(self):
        """Gives the keyboard focus back to the window once a box has closed, as a window
        manager would; without one it stays with the screen's root, and a click into the window
        would not make it the active one."""
        end = time.monotonic() + DEADLINE
        while xdotool("getwindowfocus").stdout.strip() != self.main:
            expect(time.monotonic() < end and not self.ended(), "the window did not take the focus")
            xdotool("windowfocus", self.main)
            time.sleep(POLL)

    def boxes(self):
        return [w for w in self.windows() if w != self.main]

    def wait_for_box(self, timeout=DEADLINE):
        """The window id of a message box once one shows, None when the program ends or the
        time runs out first."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if self.ended():
                return None
            boxes = self.boxes()
            if boxes:
                return boxes[0]
            time.sleep(POLL)
        return None

    def answer(self):
        """Presses Enter without waiting for xdotool to finish: the program may act on the key
        before xdotool has ended. Returns the moment the key was sent on its way, from which a
        kill's delay counts."""
        sent = time.monotonic()
        self.pending = subprocess.Popen(["xdotool", "key", "Return"])
        return sent

    def settle(self):
        if getattr(self, "pending", None) is not None:
            self.pending.wait()
            self.pending = None

    def kill(self):
        if not self.ended():
            self.process.send_signal(signal.SIGKILL)
        self.process.wait()
        self.settle()

    def finish(self, button, done=None):
        """Presses the button and answers every box with its default until the program ends.
        A press that the window did not take yet (no box, still running) is repeated. With a
        probe done(), returns how long the work after the first answer took until done() held:
        the span in which a kill lands in the middle of the work."""
        end = time.monotonic() + DEADLINE
        self.press(button)
        work = None
        while not self.ended():
            expect(time.monotonic() < end, "the program did not end")
            box = self.wait_for_box(timeout=2.0)
            if box:
                answered = self.answer()
                while done is not None and work is None and time.monotonic() < end:
                    if done():
                        work = time.monotonic() - answered
                    time.sleep(0.0002)
                self.settle()
                # Wait for that box to go before looking for the next. A key that reached the
                # display before the box had the focus went elsewhere: press it again, as a user
                # would.
                box_end = time.monotonic() + DEADLINE
                again = time.monotonic() + 2.0
                while not self.ended() and box in self.boxes():
                    expect(time.monotonic() < box_end, "a message box did not close on Enter")
                    if time.monotonic() > again:
                        self.answer()
                        self.settle()
                        again = time.monotonic() + 2.0
                    time.sleep(POLL)
            elif not self.ended():
                self.press(button)
        self.process.wait()
        return work


# ----------------------------------------------------------------------------------------------
# The campaign


class Campaign:
    def __init__(self, dist_source, work, seed, kills):
        self.work = work
        self.rng = random.Random(seed)
        self.kills = kills
        self.log = open(os.path.join(work, "setup.log"), "ab")
        self.dist = os.path.join(work, "dist")
        make_distribution(dist_source, self.dist)
        self.dist_listing = listing(self.dist)
        self.payload = sorted(os.listdir(os.path.join(self.dist, "win32")))
        self.machine = os.path.join(work, "machine")
        self.failures = []
        self.default = InstallKind("install", os.path.join(work, "fresh"), USER_FILES, TARGET)
        make_fresh_machine(self.default.fresh, USER_FILES)
        self.root = InstallKind("root install", os.path.join(work, "fresh-root"), ROOT_USER_FILES,
                                "C:", setup_dir=ROOT_SETUP, declined=ROOT_DECLINED, typed="C:\\",
                                untouched=(ROOT_SETUP, ROOT_DECLINED))
        make_fresh_machine(self.root.fresh, ROOT_USER_FILES, self.dist, ROOT_SETUP)
        self.outcomes = {"install": {}, "root install": {}, "removal": {}}

        # The references: what a clean install and a clean removal leave, by the real program.
        self.installed = os.path.join(work, "installed")
        install_work = self.reference_install(self.default, self.installed)
        root_installed = os.path.join(work, "installed-root")
        root_work = self.reference_install(self.root, root_installed)
        removed = os.path.join(work, "removed")
        removal_work = self.reference_removal(self.default, self.installed, removed)
        self.removed_listing = listing(removed)
        # The root install is removed once, cleanly: only the game's names go from the root.
        self.reference_removal(self.root, root_installed, os.path.join(work, "removed-root"))
        # Kills land from the answer to a little past the end of the work, as the clean runs
        # took it (a few milliseconds on a memory file system, seconds on a disk that syncs).
        expect(None not in (install_work, root_work, removal_work),
               "the clean runs did not show the question and the report")
        self.default.window_ms = max(1.5 * install_work * 1000, MIN_WINDOW_MS)
        self.root.window_ms = max(1.5 * root_work * 1000, MIN_WINDOW_MS)
        self.removal_window_ms = max(1.5 * removal_work * 1000, MIN_WINDOW_MS)
        print(f"clean install: {install_work * 1000:.1f} ms from sending the answer to the record; "
              f"clean root install: {root_work * 1000:.1f} ms; "
              f"clean removal: {removal_work * 1000:.1f} ms to the last folder; "
              f"kills land in 0..{self.default.window_ms:.0f} ms, "
              f"0..{self.root.window_ms:.0f} ms and 0..{self.removal_window_ms:.0f} ms",
              flush=True)

    def reference_install(self, kind, root):
        """A clean install of the kind on a copy of its fresh machine, checked; answers how long
        the work took from the answer to the record."""
        copy_machine(kind.fresh, root)
        for folder in kind.untouched:
            kind.untouched_listings[folder] = listing(host_path(kind.fresh, folder))
        work = self.run_to_end(root, INSTALL, lambda: os.path.lexists(self.record_path(root)),
                               kind)
        self.check_clean_install(kind, root)
        kind.installed_listing = listing(root)
        return work

    def reference_removal(self, kind, installed, removed):
        """A clean removal of a clean install of the kind, checked; answers how long the work
        took from the answer to the last folder."""
        copy_machine(installed, removed)
        program_folder = host_path(removed, PROGRAM_FOLDER)
        work = self.run_to_end(removed, UNINSTALL, lambda: not os.path.lexists(program_folder),
                               kind)
        self.check_clean_removal(kind, removed)
        return work

    # -- runs ----------------------------------------------------------------------------------

    def dist_of(self, kind, root):
        """The distribution the kind runs from: inside the machine, or the shared one."""
        return host_path(root, kind.setup_dir) if kind.setup_dir else self.dist

    def start(self, kind, root, button):
        """Starts the setup of the kind on the machine and, before an install, does what the
        user does first: declines a folder, types the target."""
        setup = Setup(self.dist_of(kind, root), root, self.log)
        setup.wait_for_window()
        if button == INSTALL and kind.declined:
            setup.decline(kind.declined)
        if button == INSTALL and kind.typed:
            setup.type_target(kind.typed)
        return setup

    def run_to_end(self, root, button, done=None, kind=None):
        setup = None
        try:
            setup = self.start(kind or self.default, root, button)
            return setup.finish(button, done)
        finally:
            if setup:
                setup.kill()

    def run_and_kill(self, root, button, window_ms, kind=None):
        """Starts the setup, presses the button, answers the question that follows (the existing
        folder, or the removal's confirmation), sleeps a random 0..window_ms and kills it.
        Returns the delay."""
        delay = self.rng.uniform(0, window_ms) / 1000.0
        setup = None
        try:
            setup = self.start(kind or self.default, root, button)
            setup.press(button)
            sent = time.monotonic()
            if setup.wait_for_box(timeout=5.0):
                sent = setup.answer()
            time.sleep(max(0.0, sent + delay - time.monotonic()))
        finally:
            if setup:
                setup.kill()
        return delay

    # -- checks --------------------------------------------------------------------------------

    def record_path(self, root):
        return host_path(root, RECORD)

    def relative(self, root, windows_path):
        return os.path.relpath(host_path(root, windows_path), root)

    def check_clean_install(self, kind, root):
        target = host_path(root, kind.target)
        for name in self.payload:
            path = os.path.join(target, name)
            expect(os.path.isfile(path)
                   and read(path) == read(os.path.join(self.dist, "win32", name)),
                   f"the clean {kind.name} did not copy {name} to {kind.target}")
        expect(read(self.record_path(root)) == kind.record_text, f"the clean {kind.name}'s record")
        links = os.listdir(host_path(root, PROGRAM_FOLDER))
        expect(len(links) == 3, f"the clean {kind.name} made the shortcuts {links}")
        self.check_user_files(kind, root)
        self.check_untouched(kind, root)
        # Nothing else created or changed: the game's files in the target folder, the record, the
        # run-time library, the program folder and its shortcuts.
        files = [kind.target + "\\" + name for name in self.payload] + [RECORD, LIBRARY]
        files += [PROGRAM_FOLDER + "\\" + link for link in links]
        made = {f"extra {self.relative(root, path)} file" for path in files}
        made.add(f"extra {self.relative(root, PROGRAM_FOLDER)} dir")
        others = [line for line in differences(listing(kind.fresh), listing(root))
                  if line not in made]
        expect(not others, f"the clean {kind.name} changed more than its own files: "
               + "; ".join(others[:10]))

    def check_clean_removal(self, kind, removed):
        added = differences(listing(kind.fresh), listing(removed))
        # The removal leaves the run-time library, which other programs may share.
        library = self.relative(removed, LIBRARY)
        expect(added == [f"extra {library} file"],
               f"a clean removal after the {kind.name} leaves more than the run-time library: "
               + "; ".join(added[:10]))

    def check_user_files(self, kind, root):
        for path, data in kind.user_files.items():
            host = host_path(root, path)
            expect(os.path.isfile(host) and read(host) == data, f"user file {path} changed or gone")
        notes = os.path.join(self.dist_of(kind, root), DIST_USER_FILE)
        expect(read(notes) == DIST_USER_NOTES, "the user's file in the distribution folder changed")

    def check_untouched(self, kind, root):
        for folder, before in kind.untouched_listings.items():
            diff = differences(before, listing(host_path(root, folder)))
            expect(not diff, f"{folder} changed: " + "; ".join(diff[:10]))

    def check_after_kill(self, kind, root):
        with open(os.path.join(root, "machine.ini"), "rb") as ini:
            expect(ini.read() == MACHINE_INI.encode(), "machine.ini changed")
        record = self.record_path(root)
        if os.path.lexists(record):
            expect(read(record) == kind.record_text, f"torn install record: {read(record)!r}")
        self.check_user_files(kind, root)
        self.check_untouched(kind, root)

    def copied(self, root, target=TARGET):
        target = host_path(root, target)
        source = os.path.join(self.dist, "win32")
        count = 0
        for name in self.payload:
            path = os.path.join(target, name)
            if os.path.isfile(path) and read(path) == read(os.path.join(source, name)):
                count += 1
        return count

    # -- one kill of each kind -----------------------------------------------------------------

    def kill_install(self, kind, index):
        copy_machine(kind.fresh, self.machine)
        delay = self.run_and_kill(self.machine, INSTALL, kind.window_ms, kind)
        copied = self.copied(self.machine, kind.target)
        recorded = os.path.lexists(self.record_path(self.machine))
        self.count(kind.name, copied, recorded)
        where = f"{kind.name} kill {index} after {delay * 1000:.1f} ms ({copied} files, " \
                f"record {'yes' if recorded else 'no'})"
        print(where, flush=True)
        self.checked(where, lambda: self.check_after_kill(kind, self.machine))
        # Finish the job: install again, by the same steps.
        self.checked(where + ", install again",
                     lambda: self.recover(INSTALL, kind.installed_listing, kind))

    def kill_removal(self, index):
        copy_machine(self.installed, self.machine)
        delay = self.run_and_kill(self.machine, UNINSTALL, self.removal_window_ms)
        left = self.copied(self.machine)
        recorded = os.path.lexists(self.record_path(self.machine))
        self.count("removal", left, recorded)
        where = f"removal kill {index} after {delay * 1000:.1f} ms ({left} files left, " \
                f"record {'yes' if recorded else 'no'})"
        print(where, flush=True)
        self.checked(where, lambda: self.check_after_kill(self.default, self.machine))
        # Finish the job: uninstall again where the record survived; without it the setup
        # offers no removal, so install again and then uninstall.
        def finish():
            if not recorded:
                self.run_to_end(self.machine, INSTALL)
            self.recover(UNINSTALL, self.removed_listing)
        self.checked(where + (", uninstall again" if recorded else ", install and uninstall"),
                     finish)

    def recover(self, button, expected, kind=None):
        kind = kind or self.default
        self.run_to_end(self.machine, button, kind=kind)
        self.check_user_files(kind, self.machine)
        diff = differences(expected, listing(self.machine))
        expect(not diff, "the machine differs from a clean one: " + "; ".join(diff[:10]))

    def checked(self, where, check):
        try:
            check()
        except CampaignFailure as failure:
            kept = os.path.join(self.work, f"failed-{len(self.failures)}")
            shutil.copytree(self.machine, kept, symlinks=True)
            self.failures.append(f"{where}: {failure} (machine kept in {kept})")
            print(f"FAIL  {where}: {failure}", flush=True)

    def count(self, kind, files, recorded):
        total = len(self.payload)
        phase = "none" if files == 0 else "all" if files == total else "part"
        key = f"{phase} files, record {'yes' if recorded else 'no'}"
        self.outcomes[kind][key] = self.outcomes[kind].get(key, 0) + 1

    def run(self):
        # The install kills are shared between the two install kinds, alternately, so that the
        # campaign's length stays with the number of kills.
        for index in range(self.kills):
            self.kill_install(self.root if index % 2 else self.default, index // 2)
        for index in range(self.kills):
            self.kill_removal(index)
        # The distribution is only ever read: checked whole once at the end.
        self.checked("the distribution folder after every run",
                     lambda: expect(listing(self.dist) == self.dist_listing,
                                    "the distribution folder changed"))


def main():
    if len(sys.argv) != 2:
        print("usage: crash_campaign.py <dist dir>", file=sys.stderr)
        return 2
    dist = os.path.realpath(sys.argv[1])
    seed = int(os.environ.get("CRASH_SEED") or time.time_ns() % 1_000_000_007)
    kills = int(os.environ.get("CRASH_KILLS", "100"))
    base = os.environ.get("CRASH_WORKDIR") or (
        "/dev/shm" if os.access("/dev/shm", os.W_OK) else tempfile.gettempdir())
    work = tempfile.mkdtemp(prefix="ferravin-crash-", dir=base)
    print(f"crash campaign: seed {seed} (replay with CRASH_SEED={seed}), {kills} install kills "
          f"(half of them root installs after a declined folder), {kills} removal kills, "
          f"{PAYLOAD_FILES} extra payload files, machines in {work}", flush=True)
    keep = False
    try:
        campaign = Campaign(dist, work, seed, kills)
        campaign.run()
        for kind, outcomes in campaign.outcomes.items():
            summary = ", ".join(f"{n} x {key}" for key, n in sorted(outcomes.items()))
            print(f"{kind}: {sum(outcomes.values())} kills: {summary}")
        if campaign.failures:
            keep = True
            print(f"{len(campaign.failures)} failed (seed {seed}):")
            for failure in campaign.failures:
                print("  " + failure)
            return 1
        print(f"all {2 * kills} kills passed (seed {seed})")
        return 0
    except CampaignFailure as failure:
        keep = True
        print(f"FAIL  {failure} (seed {seed}; files kept in {work})")
        return 1
    finally:
        if not keep:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
