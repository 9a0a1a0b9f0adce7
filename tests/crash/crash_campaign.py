"""Crash consistency of the real setup program: installs and removals killed with SIGKILL at
seeded random moments, each followed by checks of what the kill left and by a run of the setup
that finishes the job. Runs inside the display that run.sh starts (Xvfb, no window manager).

For every kill:
  - every INI file is whole: machine.ini as it was, the install record either absent or the
    complete record (the old text or the new one, never a torn one);
  - the user's files, in the target folder and elsewhere, are byte for byte as they were;
  - the setup, run again, finishes the job (install again; or uninstall again where the record
    survived, else install and uninstall), and the machine then matches, entry by entry with
    hashes, the machine that a clean install or a clean removal leaves.

The window is driven as a user drives it, through the pointer and the keyboard (xdotool): the
window covers the 1024x768 screen, the picture box (613x388) is centred in it, and a message box
answers Enter with its default button (Yes or OK).

Usage: crash_campaign.py <dist dir>
Environment: CRASH_SEED (default: from the clock; printed, so that a run can be replayed),
CRASH_KILLS (kills of each kind, default 100), CRASH_WORKDIR (where the machines live).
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
RECORD_TEXT = b"[Settings]\r\nInstallPath=C:\\Ferravin Vorns\r\n"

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


def make_fresh_machine(root):
    """A machine as the platform makes it on first start, with the user's files."""
    for folder in ("WINDOWS\\SYSTEM", "WINDOWS\\Start Menu\\Programs"):
        os.makedirs(host_path(root, "C:\\" + folder), exist_ok=True)
    with open(os.path.join(root, "machine.ini"), "w", newline="") as ini:
        ini.write(MACHINE_INI)
    for path, data in USER_FILES.items():
        write(host_path(root, path), data)


def copy_machine(source, dest):
    if os.path.exists(dest):
        shutil.rmtree(dest)
    shutil.copytree(source, dest, symlinks=True)


# ----------------------------------------------------------------------------------------------
# The running program


def button_centre(button):
    left = round((SCREEN[0] - PICTURE[0]) / 2)
    top = round((SCREEN[1] - PICTURE[1]) / 2)
    x, y, w, h = button
    return left + 1 + x + w // 2, top + 1 + y + h // 2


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
        x, y = button_centre(button)
        xdotool("mousemove", str(x), str(y), "click", "1")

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
        self.fresh = os.path.join(work, "fresh")
        make_fresh_machine(self.fresh)
        self.machine = os.path.join(work, "machine")
        self.failures = []
        self.outcomes = {"install": {}, "removal": {}}

        # The references: what a clean install and a clean removal leave, by the real program.
        self.installed = os.path.join(work, "installed")
        copy_machine(self.fresh, self.installed)
        install_work = self.run_to_end(
            self.installed, INSTALL, lambda: os.path.lexists(self.record_path(self.installed)))
        self.check_clean_install(self.installed)
        self.installed_listing = listing(self.installed)
        removed = os.path.join(work, "removed")
        copy_machine(self.installed, removed)
        program_folder = host_path(removed, "C:\\WINDOWS\\Start Menu\\Programs\\Ferravin Vorns")
        removal_work = self.run_to_end(removed, UNINSTALL,
                                       lambda: not os.path.lexists(program_folder))
        self.removed_listing = listing(removed)
        self.check_clean_removal()
        # Kills land from the answer to a little past the end of the work, as the clean runs
        # took it (a few milliseconds on a memory file system, seconds on a disk that syncs).
        expect(install_work is not None and removal_work is not None,
               "the clean runs did not show the question and the report")
        self.install_window_ms = max(1.5 * install_work * 1000, MIN_WINDOW_MS)
        self.removal_window_ms = max(1.5 * removal_work * 1000, MIN_WINDOW_MS)
        print(f"clean install: {install_work * 1000:.1f} ms from sending the answer to the record; "
              f"clean removal: {removal_work * 1000:.1f} ms to the last folder; "
              f"kills land in 0.."
              f"{self.install_window_ms:.0f} ms and 0..{self.removal_window_ms:.0f} ms",
              flush=True)

    # -- runs ----------------------------------------------------------------------------------

    def run_to_end(self, root, button, done=None):
        setup = Setup(self.dist, root, self.log)
        try:
            setup.wait_for_window()
            return setup.finish(button, done)
        finally:
            setup.kill()

    def run_and_kill(self, root, button, window_ms):
        """Starts the setup, presses the button, answers the question that follows (the existing
        folder, or the removal's confirmation), sleeps a random 0..window_ms and kills it.
        Returns the delay."""
        delay = self.rng.uniform(0, window_ms) / 1000.0
        setup = Setup(self.dist, root, self.log)
        try:
            setup.wait_for_window()
            setup.press(button)
            sent = time.monotonic()
            if setup.wait_for_box(timeout=5.0):
                sent = setup.answer()
            time.sleep(max(0.0, sent + delay - time.monotonic()))
        finally:
            setup.kill()
        return delay

    # -- checks --------------------------------------------------------------------------------

    def record_path(self, root):
        return host_path(root, "C:\\WINDOWS\\ferravin.ini")

    def check_clean_install(self, root):
        target = host_path(root, TARGET)
        for name in self.payload:
            expect(read(os.path.join(target, name)) == read(os.path.join(self.dist, "win32", name)),
                   f"the clean install did not copy {name}")
        expect(read(self.record_path(root)) == RECORD_TEXT, "the clean install's record")
        links = os.listdir(host_path(root, "C:\\WINDOWS\\Start Menu\\Programs\\Ferravin Vorns"))
        expect(len(links) == 3, f"the clean install made the shortcuts {links}")
        self.check_user_files(root)

    def check_clean_removal(self):
        added = differences(listing(self.fresh), self.removed_listing)
        # The removal leaves the run-time library, which other programs may share.
        library = os.path.join("c", "WINDOWS", "SYSTEM", "msvbvm50.dll")
        expect(added == [f"extra {library} file"],
               f"a clean removal leaves more than the run-time library: {added}")

    def check_user_files(self, root):
        for path, data in USER_FILES.items():
            host = host_path(root, path)
            expect(os.path.isfile(host) and read(host) == data, f"user file {path} changed or gone")
        notes = os.path.join(self.dist, DIST_USER_FILE)
        expect(read(notes) == DIST_USER_NOTES, "the user's file in the distribution folder changed")

    def check_after_kill(self, root):
        with open(os.path.join(root, "machine.ini"), "rb") as ini:
            expect(ini.read() == MACHINE_INI.encode(), "machine.ini changed")
        record = self.record_path(root)
        if os.path.lexists(record):
            expect(read(record) == RECORD_TEXT, f"torn install record: {read(record)!r}")
        self.check_user_files(root)

    def copied(self, root):
        target = host_path(root, TARGET)
        source = os.path.join(self.dist, "win32")
        count = 0
        for name in self.payload:
            path = os.path.join(target, name)
            if os.path.isfile(path) and read(path) == read(os.path.join(source, name)):
                count += 1
        return count

    # -- one kill of each kind -----------------------------------------------------------------

    def kill_install(self, index):
        copy_machine(self.fresh, self.machine)
        delay = self.run_and_kill(self.machine, INSTALL, self.install_window_ms)
        copied = self.copied(self.machine)
        recorded = os.path.lexists(self.record_path(self.machine))
        self.count("install", copied, recorded)
        where = f"install kill {index} after {delay * 1000:.1f} ms ({copied} files, " \
                f"record {'yes' if recorded else 'no'})"
        print(where, flush=True)
        self.checked(where, lambda: self.check_after_kill(self.machine))
        # Finish the job: install again.
        self.checked(where + ", install again", lambda: self.recover(INSTALL, self.installed_listing))

    def kill_removal(self, index):
        copy_machine(self.installed, self.machine)
        delay = self.run_and_kill(self.machine, UNINSTALL, self.removal_window_ms)
        left = self.copied(self.machine)
        recorded = os.path.lexists(self.record_path(self.machine))
        self.count("removal", left, recorded)
        where = f"removal kill {index} after {delay * 1000:.1f} ms ({left} files left, " \
                f"record {'yes' if recorded else 'no'})"
        print(where, flush=True)
        self.checked(where, lambda: self.check_after_kill(self.machine))
        # Finish the job: uninstall again where the record survived; without it the setup
        # offers no removal, so install again and then uninstall.
        def finish():
            if not recorded:
                self.run_to_end(self.machine, INSTALL)
            self.recover(UNINSTALL, self.removed_listing)
        self.checked(where + (", uninstall again" if recorded else ", install and uninstall"),
                     finish)

    def recover(self, button, expected):
        self.run_to_end(self.machine, button)
        self.check_user_files(self.machine)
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
        for index in range(self.kills):
            self.kill_install(index)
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
    print(f"crash campaign: seed {seed} (replay with CRASH_SEED={seed}), {kills} kills of each "
          f"kind, {PAYLOAD_FILES} extra payload files, machines in {work}", flush=True)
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
