"""Power cuts during the real setup program's installs, reinstalls and removals: drive C: is an
ext4 file system in an image file on a loop device, and at seeded random moments the program is
frozen (SIGSTOP) and the image file is copied as it stands. What the kernel has not yet written to
the loop device is not in the copy: the copy is the disk as a power cut at that moment leaves it.
The program then goes on (SIGCONT) and runs to its end; the copy is mounted (its journal replays),
checked, and the setup run on it again to finish the job. Runs inside the display that run.sh
starts (Xvfb, no window manager), as root.

The machine: machine.ini as the crash campaign writes it, and the entry `c` a link to the mount
point of the image. The distribution lies outside C: (on the work folder's file system), so it is
drive D:. Its payload holds a few hundred generated files of 48 KiB and one of 6 MiB besides the
stand-in game files; msvbvm50.dll is a small PE image with a version resource and padding. A
second release differs in every payload file and carries a library of a higher file version.
The user's files lie in the target folder (so the install asks "Directory already exists"), beside
the record, in the system directory, in another Start-menu folder and at the root of C:.

Three kinds of moments, each spread evenly from the answer that starts the work (Yes to the
question) to a quarter past the time the longest of three clean runs took to the box at its end:
  - install: release 1 into C:\\Ferravin Vorns of a fresh machine;
  - reinstall: release 2 over a completed and synced install of release 1;
  - removal: Uninstall, Yes, on a completed and synced install of release 1.
The whole campaign runs once with ext4's default mount options and once with -o noauto_da_alloc
(under which a file replaced by rename without a flush may lose its data).

What a copy must hold (after its journal replayed):
  - install: when the record C:\\WINDOWS\\ferravin.ini names the install, every payload file and
    msvbvm50.dll in C:\\WINDOWS\\SYSTEM equal the distribution's byte for byte and the three
    shortcuts equal those a clean install writes. When the record is absent, a payload file or the
    library may be missing, or shorter than its content (empty, or cut off at any point), but
    never hold other bytes; a shortcut is missing or whole. A record is absent or whole.
  - reinstall: every file the reinstall replaces (each payload file, the library, the shortcuts,
    the record) holds its old or its new content: never neither (empty, torn, mixed, missing).
  - removal: the library is whole (a removal leaves it); a payload file, a shortcut and the record
    are whole or gone, never emptied or torn.
  - always: the user's files byte for byte as they were.
Then the job is finished on the copy, mounted as C:: after an install or a reinstall the setup of
that release installs again (Yes to "Directory already exists"); after a removal it uninstalls
again where the record survived, and where it did not nothing is run. The machine must then
match, entry by entry (name, kind, size, SHA-256, permission bits; not times), the machine a
clean install, reinstall or removal by the real program leaves.

Each copy is taken only while the loop device is at rest: no request in flight before the copy,
and the device's write and flush counters the same after it as before (else the copy is taken
again, a little later), so a copy is never torn by a write that lands while it is read.

Usage: powercut_campaign.py <dist dir>
Environment: POWERCUT_SEED (default: from the clock; printed, so that a run can be replayed),
POWERCUT_MOMENTS (moments under each mount option, shared out evenly over the three kinds,
default 102), POWERCUT_WORKDIR (the folder for the images, the distributions and the machine roots;
run.sh makes one on /dev/shm), POWERCUT_KEEP (a folder where the copy of every failed moment is
kept). Nothing here measures or asserts on time; the waits are only limits."""

import hashlib
import os
import random
import signal
import shutil
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "crash"))
import crash_campaign as crash  # noqa: E402  the window driver, geometry and user files
from crash_campaign import CampaignFailure, expect, host_path, read, write  # noqa: E402

INSTALL = crash.INSTALL
UNINSTALL = crash.UNINSTALL
TARGET = crash.TARGET
RECORD_TEXT = b"[Settings]\r\nInstallPath=" + crash.TARGET.encode() + b"\r\n"
USER_FILES = crash.USER_FILES
MACHINE_INI = crash.MACHINE_INI

MOUNT_OPTIONS = ("defaults", "noauto_da_alloc")
KINDS = ("install", "reinstall", "removal")
# Each kind of work: the machine it starts from, the release whose setup runs, the button.
WORK = {
    "install": ("fresh", 1, INSTALL),
    "reinstall": ("installed", 2, INSTALL),
    "removal": ("installed", 1, UNINSTALL),
}
IMAGE_BYTES = 128 * 1024 * 1024

# Generated payload: a few hundred files of tens of KiB, so that moments fall among the files,
# and one of several MiB, so that some fall in the middle of one file.
PAYLOAD_FILES = 200
PAYLOAD_FILE_BYTES = 48 * 1024
BIG_FILE = "MAPS.DAT"
BIG_FILE_BYTES = 6 * 1024 * 1024
LIBRARY = "msvbvm50.dll"
LIBRARY_BYTES = 256 * 1024
LIBRARY_VERSIONS = {1: (5, 0, 81, 44), 2: (5, 0, 82, 44)}
DIST_USER_FILE = "NOTES.TXT"
DIST_USER_NOTES = b"the user's notes beside the setup"

CLEAN_RUNS = 3  # of each kind under each mount option: the reference machines and the span
SPAN_FACTOR = 1.25  # moments reach a quarter past the end of the longest clean run's work
MIN_SPAN_MS = 2.0
COPY_ATTEMPTS = 200  # copies of one moment before the device is taken to never come to rest

SYSTEM_DIR = "C:\\WINDOWS\\SYSTEM"
PROGRAM_FOLDER = "C:\\WINDOWS\\Start Menu\\Programs\\Ferravin Vorns"
RECORD = "C:\\WINDOWS\\ferravin.ini"
SHORTCUTS = ("Ferravin Vorns.lnk", "Ferravin Vorns Field Editor.lnk",
             "Ferravin Vorns Read Me.lnk")


# ----------------------------------------------------------------------------------------------
# The distributions


def generated(release, name, size):
    """Bytes that differ between releases in every 4 KiB block, so that a mixture shows."""
    return random.Random(f"release {release} {name}").randbytes(size)


def pe_library(version, size, release):
    """A PE image with one resource section holding a version resource with the file version
    a.b.c.d, padded to size (the padding lies after the section, where no reader looks)."""
    a, b, c, d = version
    rva = 0x1000
    rsrc = bytearray(0x58 + 40 + 52)
    struct.pack_into("<H", rsrc, 0x0E, 1)  # root: one entry by number, RT_VERSION
    struct.pack_into("<II", rsrc, 0x10, 16, 0x80000000 | 0x18)
    struct.pack_into("<H", rsrc, 0x18 + 0x0E, 1)  # name level
    struct.pack_into("<II", rsrc, 0x18 + 0x10, 1, 0x80000000 | 0x30)
    struct.pack_into("<H", rsrc, 0x30 + 0x0E, 1)  # language level
    struct.pack_into("<II", rsrc, 0x30 + 0x10, 0x409, 0x48)
    struct.pack_into("<II", rsrc, 0x48, rva + 0x58, 40 + 52)  # data entry: RVA and size
    struct.pack_into("<HH", rsrc, 0x58, 40 + 52, 52)  # wLength, wValueLength
    for i, ch in enumerate("VS_VERSION_INFO"):
        struct.pack_into("<H", rsrc, 0x58 + 6 + 2 * i, ord(ch))
    struct.pack_into("<IIII", rsrc, 0x58 + 40, 0xFEEF04BD, 0x00010000, (a << 16) | b, (c << 16) | d)

    image = bytearray(0x200)
    image[0:2] = b"MZ"
    struct.pack_into("<I", image, 0x3C, 0x40)
    pe = 0x40
    image[pe:pe + 4] = b"PE\0\0"
    struct.pack_into("<HH", image, pe + 4, 0x14C, 1)  # i386, one section
    struct.pack_into("<H", image, pe + 20, 224)  # size of the optional header
    opt = pe + 24
    struct.pack_into("<H", image, opt, 0x10B)
    struct.pack_into("<I", image, opt + 92, 16)  # data directories
    struct.pack_into("<II", image, opt + 96 + 2 * 8, rva, len(rsrc))  # the resource directory
    section = opt + 224
    image[section:section + 5] = b".rsrc"
    struct.pack_into("<IIII", image, section + 8, len(rsrc), rva, len(rsrc), 0x200)
    body = bytes(image + rsrc)
    return body + generated(release, LIBRARY, size - len(body))


def make_release(source, dest, release):
    """A copy of the distribution: release 1 keeps the stand-in game files, release 2 changes
    every one of them; both add the generated files, their own library and a file of the
    user's."""
    shutil.copytree(source, dest, symlinks=False)
    payload = os.path.join(dest, "win32")
    if release != 1:
        for name in os.listdir(payload):
            path = os.path.join(payload, name)
            write(path, read(path) + f"release {release}\r\n".encode())
    for i in range(PAYLOAD_FILES):
        name = f"F{i:04d}.DAT"
        write(os.path.join(payload, name), generated(release, name, PAYLOAD_FILE_BYTES))
    write(os.path.join(payload, BIG_FILE), generated(release, BIG_FILE, BIG_FILE_BYTES))
    library = pe_library(LIBRARY_VERSIONS[release], LIBRARY_BYTES, release)
    write(os.path.join(dest, LIBRARY), library)
    write(os.path.join(dest, DIST_USER_FILE), DIST_USER_NOTES)


class Release:
    def __init__(self, folder):
        self.folder = folder
        payload = os.path.join(folder, "win32")
        self.payload = {name: read(os.path.join(payload, name)) for name in os.listdir(payload)}
        self.library = read(os.path.join(folder, LIBRARY))
        self.listing = listing(folder)


# ----------------------------------------------------------------------------------------------
# Images, loop devices and mounts


def run(*command):
    result = subprocess.run(command, capture_output=True, text=True)
    expect(result.returncode == 0,
           f"{' '.join(command)} failed ({result.returncode}): {result.stderr.strip()}")
    return result.stdout.strip()


def make_image(path):
    with open(path, "wb") as image:
        image.truncate(IMAGE_BYTES)
    # Inode tables and journal are written now, so that no lazy initialisation writes to the
    # device while a copy is taken.
    run("mkfs.ext4", "-q", "-F", "-E", "lazy_itable_init=0,lazy_journal_init=0", path)


def copy_image(source, dest):
    run("cp", "--sparse=always", source, dest)


class Disks:
    """The loop devices and mounts this campaign made, so that every way out undoes them."""

    def __init__(self):
        self.attached = {}  # mount point -> loop device

    def mount(self, image, mountpoint, option):
        device = run("losetup", "--find", "--show", image)
        try:
            run("mount", "-t", "ext4", "-o", option, device, mountpoint)
        except CampaignFailure:
            run("losetup", "--detach", device)
            raise
        self.attached[mountpoint] = device
        return device

    def unmount(self, mountpoint):
        device = self.attached.pop(mountpoint)
        try:
            run("umount", mountpoint)
        finally:
            run("losetup", "--detach", device)

    def close(self):
        for mountpoint, device in list(self.attached.items()):
            subprocess.run(["umount", mountpoint], capture_output=True)
            subprocess.run(["losetup", "--detach", device], capture_output=True)
        self.attached.clear()


def mount_options(mountpoint):
    with open("/proc/self/mounts") as mounts:
        for line in mounts:
            fields = line.split()
            if fields[1] == mountpoint:
                return fields[3].split(",")
    return []


def device_state(device):
    """Requests in flight, and the counters of completed writes, discards and flushes."""
    with open(f"/sys/block/{os.path.basename(device)}/stat") as stat:
        fields = [int(f) for f in stat.read().split()]
    return fields[8], (fields[4], fields[6], fields[11:13], fields[15:16])


def copy_at_rest(device, image, dest):
    """Copies the image while its loop device is at rest; answers how many copies were taken
    before one was."""
    for attempt in range(COPY_ATTEMPTS):
        in_flight, before = device_state(device)
        if in_flight:
            time.sleep(0.002)
            continue
        copy_image(image, dest)
        in_flight, after = device_state(device)
        if not in_flight and after == before:
            return attempt
    raise CampaignFailure(f"{device} never came to rest for a copy")


# ----------------------------------------------------------------------------------------------
# Machines


def listing(root):
    """Every entry below root: relative path -> (kind, size, sha256 of the content or link
    target, permission bits)."""
    entries = {}
    for folder, dirs, files in os.walk(root):
        for name in dirs + files:
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, root)
            st = os.lstat(path)
            if os.path.islink(path):
                entries[rel] = ("link", 0, os.readlink(path), 0)
            elif os.path.isdir(path):
                entries[rel] = ("dir", 0, "", st.st_mode & 0o7777)
            elif os.path.isfile(path):
                digest = hashlib.sha256(read(path)).hexdigest()
                entries[rel] = ("file", st.st_size, digest, st.st_mode & 0o7777)
            else:
                entries[rel] = ("other", 0, "", st.st_mode & 0o7777)
    return entries


def make_machine_root(root, mountpoint):
    os.makedirs(root)
    with open(os.path.join(root, "machine.ini"), "w", newline="") as ini:
        ini.write(MACHINE_INI)
    os.symlink(mountpoint, os.path.join(root, "c"))


def fill_fresh_machine(root):
    """Drive C: as the platform makes it on first start, with the user's files."""
    for folder in ("WINDOWS\\SYSTEM", "WINDOWS\\Start Menu\\Programs"):
        os.makedirs(host_path(root, "C:\\" + folder), exist_ok=True)
    for path, data in USER_FILES.items():
        write(host_path(root, path), data)


def content(path):
    """The file's bytes, or None when there is no file of that name."""
    if not os.path.isfile(path) or os.path.islink(path):
        return None
    return read(path)


def state(data, expected):
    """A short account of a file's content against the contents it may hold."""
    if data is None:
        return "missing"
    sizes = " or ".join(str(size) for size in sorted({len(e) for e in expected}))
    if not data:
        return f"0 bytes (expected {sizes})"
    if any(e.startswith(data) for e in expected):
        return f"cut off at {len(data)} bytes (expected {sizes})"
    return f"{len(data)} bytes that are none of the expected contents ({sizes} bytes)"


def may_hold(kind, recorded, path, data, old, new):
    """Whether a file the work writes or deletes may hold data (None: missing) in a copy: old and
    new are its content before and after a reinstall, else its content in release 1."""
    if kind == "reinstall":
        return data in (old, new)
    if data == old:
        return True
    if kind == "removal":
        return data is None and not path.endswith(LIBRARY)
    if recorded:
        return False
    # An install not yet recorded: a file may be missing, and a copied file may be cut short.
    return data is None or (not path.endswith(".lnk") and old.startswith(data))


def few(lines, shown=4):
    more = f"; and {len(lines) - shown} more" if len(lines) > shown else ""
    return "; ".join(lines[:shown]) + more


def differences(expected, actual):
    lines = []
    for rel in sorted(set(expected) | set(actual)):
        if rel not in actual:
            lines.append(f"missing {rel}")
        elif rel not in expected:
            lines.append(f"extra {rel} ({actual[rel][0]}, {actual[rel][1]} bytes)")
        elif expected[rel] != actual[rel]:
            lines.append(f"differs {rel}: {expected[rel][:2]} -> {actual[rel][:2]}")
    return lines


# ----------------------------------------------------------------------------------------------
# The running program


class Setup(crash.Setup):
    """The crash campaign's driver of the real window, which can also freeze the program."""

    def start_work(self, button):
        """Presses the button and answers the question that follows with its default (Yes).
        Answers the moment the answer was sent on its way and the question's window."""
        end = time.monotonic() + crash.DEADLINE
        while True:
            expect(time.monotonic() < end, "no question after the press")
            self.press(button)
            box = self.wait_for_box(timeout=2.0)
            expect(not self.ended(), f"the program ended ({self.process.returncode})")
            if box:
                sent = self.answer()
                self.settle()
                return sent, box

    def next_box(self, answered):
        """Waits for a message box other than the answered question: the box at the end of the
        work. Answers the moment it was seen."""
        end = time.monotonic() + crash.DEADLINE
        while time.monotonic() < end and not self.ended():
            if [b for b in self.boxes() if b != answered]:
                return time.monotonic()
            time.sleep(crash.POLL)
        raise CampaignFailure("no box at the end of the work")

    def to_end(self):
        """Answers every box with its default until the program ends; a key that went astray is
        sent again."""
        end = time.monotonic() + crash.DEADLINE
        while not self.ended():
            expect(time.monotonic() < end, "the program did not end")
            box = self.wait_for_box(timeout=2.0)
            if not box:
                continue
            self.answer()
            self.settle()
            again = time.monotonic() + 2.0
            while not self.ended() and box in self.boxes():
                expect(time.monotonic() < end, "a message box did not close on Enter")
                if time.monotonic() > again:
                    self.answer()
                    self.settle()
                    again = time.monotonic() + 2.0
                time.sleep(crash.POLL)
        self.process.wait()

    def freeze(self):
        """SIGSTOP, then waits until every thread has stopped (a thread inside a system call
        stops when it returns)."""
        pid = self.process.pid
        self.process.send_signal(signal.SIGSTOP)
        end = time.monotonic() + crash.DEADLINE
        while not self.ended():
            states = []
            for task in os.listdir(f"/proc/{pid}/task"):
                try:
                    with open(f"/proc/{pid}/task/{task}/stat") as stat:
                        states.append(stat.read().rsplit(")", 1)[1].split()[0])
                except OSError:
                    continue
            if all(s in "tT" for s in states):
                return
            expect(time.monotonic() < end, "the program did not stop on SIGSTOP")
            time.sleep(0.0005)

    def thaw(self):
        if not self.ended():
            self.process.send_signal(signal.SIGCONT)

    def kill(self):
        self.thaw()
        super().kill()


# ----------------------------------------------------------------------------------------------
# The campaign


class Moment:
    def __init__(self, kind, option, index, fraction):
        self.kind = kind
        self.option = option
        self.index = index
        self.fraction = fraction
        self.problems = []
        self.delay = 0.0
        self.summary = ""

    def name(self):
        return f"{self.kind} moment {self.index} ({self.option})"


class Campaign:
    def __init__(self, dist_source, work, disks, log, seed, moments, keep):
        self.rng = random.Random(seed)
        self.per_kind = -(-moments // len(KINDS))
        self.keep = keep
        self.disks = disks
        self.log = log
        self.failures = []
        self.outcomes = {}
        self.moments_run = 0
        self.copies_retaken = 0
        self.shortcuts = {}  # Windows path -> content, as a clean install writes them

        self.releases = {}
        for number in (1, 2):
            folder = os.path.join(work, f"release{number}")
            make_release(dist_source, folder, number)
            self.releases[number] = Release(folder)
        self.live_mount = os.path.join(work, "mnt-live")
        self.copy_mount = os.path.join(work, "mnt-copy")
        self.live_root = os.path.join(work, "machine-live")
        self.copy_root = os.path.join(work, "machine-copy")
        for mountpoint, root in ((self.live_mount, self.live_root),
                                 (self.copy_mount, self.copy_root)):
            os.makedirs(mountpoint)
            make_machine_root(root, mountpoint)
        self.live_image = os.path.join(work, "live.img")
        self.copy_image = os.path.join(work, "copy.img")

        # The fresh machine, made once on its own image.
        self.fresh_image = os.path.join(work, "fresh.img")
        make_image(self.fresh_image)
        self.disks.mount(self.fresh_image, self.live_mount, "defaults")
        fill_fresh_machine(self.live_root)
        self.fresh_listing = listing(self.live_mount)
        self.disks.unmount(self.live_mount)
        self.installed_image = os.path.join(work, "installed.img")  # made by the first clean run
        self.references = {}
        self.spans = {}

    # -- the clean runs ------------------------------------------------------------------------

    def clean_run(self, base, release, button, option, keep_as=None):
        """Runs the setup to the end on a copy of a base image: answers the listing of C: it
        leaves and the time from the answer to the box at the end of the work."""
        copy_image(base, self.live_image)
        self.disks.mount(self.live_image, self.live_mount, option)
        try:
            expect(option == "defaults" or option in mount_options(self.live_mount),
                   f"C: is not mounted with {option}: {mount_options(self.live_mount)}")
            setup = Setup(self.releases[release].folder, self.live_root, self.log)
            try:
                setup.wait_for_window()
                sent, question = setup.start_work(button)
                span = setup.next_box(question) - sent
                setup.to_end()
            finally:
                setup.kill()
            result = listing(self.live_mount)
        finally:
            self.disks.unmount(self.live_mount)
        if keep_as:
            copy_image(self.live_image, keep_as)
        return result, span

    def clean_runs(self, option):
        """Runs each kind of work to its end CLEAN_RUNS times under this mount option. The first
        clean run of a kind, checked, is the reference machine for that kind; every later one
        must leave the same. The longest time a kind's work took is the span its moments cover."""
        self.spans = {}
        for kind in KINDS:
            start, release, button = WORK[kind]
            for _ in range(CLEAN_RUNS):
                fresh = start == "fresh"
                keep = fresh and not os.path.exists(self.installed_image)
                entries, span = self.clean_run(
                    self.fresh_image if fresh else self.installed_image, release, button, option,
                    keep_as=self.installed_image if keep else None)
                if kind not in self.references:
                    self.check_reference(kind, entries)
                    self.references[kind] = entries
                expect(entries == self.references[kind],
                       f"a clean {kind} under {option} left another machine than the first: " +
                       few(differences(self.references[kind], entries)))
                self.spans[kind] = max(self.spans.get(kind, 0.0), span)
        print(f"{option}: the longest of {CLEAN_RUNS} clean runs took " +
              ", ".join(f"{self.spans[kind] * 1000:.1f} ms ({kind})" for kind in KINDS) +
              " from the answer to the box at the end", flush=True)

    def check_reference(self, kind, entries):
        """A clean install, reinstall or removal leaves what it should."""
        def entry(windows_path):
            return os.path.relpath(host_path(self.live_root, windows_path),
                                   host_path(self.live_root, "C:\\"))

        def digest(data):
            return hashlib.sha256(data).hexdigest()

        if kind == "removal":
            # A clean removal leaves the run-time library, which other programs may share.
            left = differences(self.fresh_listing, entries)
            library = entry(f"{SYSTEM_DIR}\\{LIBRARY}")
            expect(left == [f"extra {library} (file, {LIBRARY_BYTES} bytes)"],
                   f"a clean removal leaves more than the run-time library: {left}")
            return
        release = self.releases[WORK[kind][1]]
        for name, data in release.payload.items():
            found = entries.get(entry(f"{TARGET}\\{name}"))
            expect(found and found[2] == digest(data), f"the clean {kind} did not copy {name}")
        library = entries.get(entry(f"{SYSTEM_DIR}\\{LIBRARY}"))
        expect(library and library[2] == digest(release.library),
               f"the clean {kind} left another {LIBRARY} than its release's")
        record = entries.get(entry(RECORD))
        expect(record and record[2] == digest(RECORD_TEXT), f"the clean {kind}'s record")
        for shortcut in SHORTCUTS:
            expect(entry(f"{PROGRAM_FOLDER}\\{shortcut}") in entries,
                   f"the clean {kind} did not make the shortcut {shortcut}")
        for path, data in USER_FILES.items():
            found = entries.get(entry(path))
            expect(found and found[2] == digest(data), f"the clean {kind} changed {path}")

    # -- one moment ----------------------------------------------------------------------------

    def run_moment(self, moment):
        """Freezes the program at the moment, copies the image, lets the program finish."""
        start, release, button = WORK[moment.kind]
        base = self.fresh_image if start == "fresh" else self.installed_image
        span = max(self.spans[moment.kind] * SPAN_FACTOR, MIN_SPAN_MS / 1000)
        moment.delay = moment.fraction * span
        copy_image(base, self.live_image)
        device = self.disks.mount(self.live_image, self.live_mount, moment.option)
        try:
            setup = Setup(self.releases[release].folder, self.live_root, self.log)
            try:
                setup.wait_for_window()
                sent, _ = setup.start_work(button)
                time.sleep(max(0.0, sent + moment.delay - time.monotonic()))
                setup.freeze()
                retaken = copy_at_rest(device, self.live_image, self.copy_image)
                self.copies_retaken += retaken
                setup.thaw()
                setup.to_end()
            finally:
                setup.kill()
        finally:
            self.disks.unmount(self.live_mount)

    def check_moment(self, moment):
        """Mounts the copy (its journal replays), checks what it holds, and finishes the job."""
        self.disks.mount(self.copy_image, self.copy_mount, moment.option)
        try:
            recorded = self.file_at(RECORD) == RECORD_TEXT
            self.count(moment, recorded)
            print(f"{moment.name()} after {moment.delay * 1000:.1f} ms: {moment.summary}",
                  flush=True)
            self.check_files(moment, recorded)
            self.finish_job(moment, recorded)
        finally:
            self.disks.unmount(self.copy_mount)

    def file_at(self, windows_path):
        return content(host_path(self.copy_root, windows_path))

    def install_files(self, release):
        """Windows path -> content of each file the install of a release writes besides the
        record."""
        payload = self.releases[release].payload
        files = {f"{TARGET}\\{name}": payload[name] for name in sorted(payload)}
        files[f"{SYSTEM_DIR}\\{LIBRARY}"] = self.releases[release].library
        files.update(self.shortcuts)
        return files

    def check_files(self, moment, recorded):
        record = self.file_at(RECORD)
        if record != RECORD_TEXT and (record is not None or moment.kind == "reinstall"):
            moment.problems.append(f"the record {state(record, [RECORD_TEXT])}")
        old = self.install_files(1)
        new = self.install_files(2)
        wrong = []
        for path in old:
            data = self.file_at(path)
            if not may_hold(moment.kind, recorded, path, data, old[path], new[path]):
                expected = [old[path], new[path]] if moment.kind == "reinstall" else [old[path]]
                wrong.append(f"{path} {state(data, expected)}")
        if wrong:
            n = len(wrong)
            what = {"install": f"the record names the install, yet {n} of its files are not "
                               "whole" if recorded else
                               f"{n} files hold other bytes than the beginning of their content",
                    "reinstall": f"{n} replaced files hold neither their old content nor "
                                 "their new",
                    "removal": f"{n} files are neither whole nor gone"}[moment.kind]
            moment.problems.append(f"{what}: " + few(wrong))
        changed = [f"{path} {state(self.file_at(path), [data])}"
                   for path, data in USER_FILES.items() if self.file_at(path) != data]
        if changed:
            moment.problems.append("the user's files changed: " + few(changed))

    def finish_job(self, moment, recorded):
        """Runs the setup again on the copy to finish the job; a removal whose record is gone
        must be complete already, as nothing can lead a removal any further."""
        if moment.kind == "removal" and not recorded:
            left = differences(self.references["removal"], listing(self.copy_mount))
            if left:
                moment.problems.append("the record is gone but the removal is not complete: " +
                                       few(left))
            return
        _, release, button = WORK[moment.kind]
        setup = Setup(self.releases[release].folder, self.copy_root, self.log)
        try:
            setup.wait_for_window()
            setup.finish(button)
        finally:
            setup.kill()
        left = differences(self.references[moment.kind], listing(self.copy_mount))
        if left:
            again = "uninstalling" if button == UNINSTALL else "installing"
            moment.problems.append(f"after {again} again the machine differs from a clean "
                                   f"{moment.kind}'s: " + few(left))

    def count(self, moment, recorded):
        """How far the work had come in the copy: the files of the work's release that are
        whole, and the record."""
        payload = self.releases[WORK[moment.kind][1]].payload
        whole = sum(1 for name, data in payload.items()
                    if self.file_at(f"{TARGET}\\{name}") == data)
        phase = "none" if whole == 0 else "all" if whole == len(payload) else "part"
        what = "files left" if moment.kind == "removal" else \
            "new files" if moment.kind == "reinstall" else "files"
        key = f"{phase} {what}, record {'yes' if recorded else 'no'}"
        outcomes = self.outcomes.setdefault((moment.option, moment.kind), {})
        outcomes[key] = outcomes.get(key, 0) + 1
        moment.summary = f"{whole}/{len(payload)} {what} whole, record " \
                         f"{'yes' if recorded else 'no'}"

    # -- the whole campaign --------------------------------------------------------------------

    def moment(self, kind, option, index):
        moment = Moment(kind, option, index, self.rng.random())
        self.moments_run += 1
        try:
            self.run_moment(moment)
            self.check_moment(moment)
        except CampaignFailure as failure:
            moment.problems.append(str(failure))
        if moment.problems:
            where = f"{moment.name()} after {moment.delay * 1000:.1f} ms"
            if self.keep and os.path.exists(self.copy_image):
                kept = os.path.join(self.keep, f"failed-{len(self.failures)}.img")
                copy_image(self.copy_image, kept)
                where += f" (copy kept in {kept})"
            self.failures.append(f"{where}: " + "; ".join(moment.problems))
            print(f"FAIL  {where}: " + "; ".join(moment.problems), flush=True)
        if os.path.exists(self.copy_image):
            os.remove(self.copy_image)

    def run(self):
        for option in MOUNT_OPTIONS:
            self.clean_runs(option)
            self.disks.mount(self.installed_image, self.copy_mount, option)
            try:
                for shortcut in SHORTCUTS:
                    path = f"{PROGRAM_FOLDER}\\{shortcut}"
                    self.shortcuts[path] = self.file_at(path)
            finally:
                self.disks.unmount(self.copy_mount)
            for kind in KINDS:
                for index in range(self.per_kind):
                    self.moment(kind, option, index)
        for number, release in self.releases.items():
            expect(listing(release.folder) == release.listing,
                   f"the distribution folder of release {number} changed")
        for root in (self.live_root, self.copy_root):
            with open(os.path.join(root, "machine.ini"), "rb") as ini:
                expect(ini.read() == MACHINE_INI.encode(), f"{root}/machine.ini changed")



def main():
    if len(sys.argv) != 2:
        print("usage: powercut_campaign.py <dist dir>", file=sys.stderr)
        return 2
    dist = os.path.realpath(sys.argv[1])
    seed = int(os.environ.get("POWERCUT_SEED") or time.time_ns() % 1_000_000_007)
    moments = int(os.environ.get("POWERCUT_MOMENTS", "102"))
    keep = os.environ.get("POWERCUT_KEEP")
    base = os.environ.get("POWERCUT_WORKDIR") or tempfile.gettempdir()
    work = tempfile.mkdtemp(prefix="ferravin-powercut-", dir=base)
    if keep:
        os.makedirs(keep, exist_ok=True)
    per_kind = -(-moments // len(KINDS))
    print(f"power-cut campaign: seed {seed} (replay with POWERCUT_SEED={seed}), {per_kind} "
          f"moments of each kind ({', '.join(KINDS)}) under each mount option "
          f"({', '.join(MOUNT_OPTIONS)}), {PAYLOAD_FILES} payload files of "
          f"{PAYLOAD_FILE_BYTES // 1024} KiB and one of {BIG_FILE_BYTES // 1024 // 1024} MiB, "
          f"images in {work}", flush=True)
    disks = Disks()
    log = open(os.path.join(work, "setup.log"), "ab")
    try:
        campaign = Campaign(dist, work, disks, log, seed, moments, keep)
        campaign.run()
        for (option, kind), outcomes in campaign.outcomes.items():
            summary = ", ".join(f"{n} x {key}" for key, n in sorted(outcomes.items()))
            print(f"{option} {kind}: {sum(outcomes.values())} moments: {summary}")
        print(f"copies taken again because the device was writing: {campaign.copies_retaken}")
        total = campaign.moments_run
        if campaign.failures:
            print(f"{len(campaign.failures)} of {total} moments failed (seed {seed}):")
            for failure in campaign.failures:
                print("  " + failure)
            return 1
        print(f"all {total} moments passed (seed {seed})")
        return 0
    except CampaignFailure as failure:
        print(f"FAIL  {failure} (seed {seed})")
        return 1
    finally:
        disks.close()
        log.close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
