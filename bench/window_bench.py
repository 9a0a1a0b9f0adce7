#!/usr/bin/python3
"""Times the real setup program, as a user runs it: its own window on a virtual display (Xvfb,
no window manager), "Install" and "Uninstall" pressed with the pointer, the boxes answered with
Enter, each timed from the press to the box that reports it done. The install flushes what it
wrote before it reports, and the removal its deletions: so each is set against cp -r (rm -r) of
the same payload on the same drive in the same round, and against cp -r (rm -r) followed by
`sync -f` of that drive, a copy (a deletion) that is also on the disk. Also times one keystroke
in the path box and counts the system calls the program makes for it (strace).

Run through bench/run.sh, which builds the Release program first. Every wait has a deadline;
Xvfb and every program started here are ended by process id on the way out.

Input goes through the XTEST extension (the same way xdotool sends it), from this process, so
that the moment of the press is known to within the time of one request to the X server."""

import argparse
import ctypes
import os
import re
import resource
import select
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import time

from Xlib import X, XK, display as xdisplay
from Xlib.ext import damage, xtest

SCREEN_W, SCREEN_H = 1024, 768
PIC_W, PIC_H = 613, 388  # picMain, with its 1-pixel border
INSTALL_BUTTON = (240, 324, 80, 23)  # inside picMain's client area
UNINSTALL_BUTTON = (128, 324, 80, 23)
PATH_BOX = (130, 286, 191, 21)
SPACE_LABELS = (346, 208, 613 - 346, 271 - 208)  # the captions and figures of the space info
RECORD = "ferravin.ini"
INSTALL_FOLDER = "Ferravin Vorns"  # the default target, C:\Ferravin Vorns
MACHINE_INI = ("[Windows]\r\nVersion=4.0\r\nWindowsDirectory=C:\\WINDOWS\r\n"
               "SystemDirectory=C:\\WINDOWS\\SYSTEM\r\n[Labels]\r\nC=\r\n[Intl]\r\nsThousand=,\r\n")

# Deadlines (seconds): limits only, never part of a figure.
START_DEADLINE = 60
IDLE_DEADLINE = 120
WORK_DEADLINE = 1800
EXIT_DEADLINE = 60

IN_CLOSE_WRITE, IN_MOVED_FROM, IN_MOVED_TO = 0x8, 0x40, 0x80
IN_CREATE, IN_DELETE = 0x100, 0x200

# System calls that touch the file system; every other call is the event loop, X11 traffic,
# drawing or memory.
FS_CALLS = {
    "statfs", "fstatfs", "statvfs", "openat", "open", "openat2", "newfstatat", "fstat", "stat",
    "lstat", "statx", "getdents64", "getdents", "readlink", "readlinkat", "access", "faccessat",
    "faccessat2", "close", "lseek", "pread64", "read", "getcwd", "chdir", "fchdir", "mkdir",
    "mkdirat", "unlink", "unlinkat", "rename", "renameat", "renameat2", "inotify_add_watch",
    "inotify_rm_watch", "fcntl", "ioctl", "copy_file_range", "sendfile", "write", "pwrite64",
}
# A read or write of the 8-byte counter of an eventfd: how one thread wakes another's loop.
WAKE_UP = re.compile(r'(read|write)\(\d+,\s*"\\\d+(\\0){7}"')

children = []  # processes started here that may still run


def log(message):
    print(message, file=sys.stderr, flush=True)


class BenchFailure(RuntimeError):
    pass


# ----------------------------------------------------------------------------------------------
# inotify, through libc


class Watch:
    """An inotify watch on one folder; events() gives (monotonic time, mask, name)."""

    def __init__(self, folder, mask):
        self.libc = ctypes.CDLL("libc.so.6", use_errno=True)
        self.fd = self.libc.inotify_init1(os.O_NONBLOCK | os.O_CLOEXEC)
        if self.fd < 0:
            raise OSError(ctypes.get_errno(), "inotify_init1")
        if self.libc.inotify_add_watch(self.fd, folder.encode(), mask) < 0:
            raise OSError(ctypes.get_errno(), f"inotify_add_watch {folder}")

    def events(self):
        now = time.monotonic()
        out = []
        try:
            data = os.read(self.fd, 1 << 16)
        except BlockingIOError:
            return out
        offset = 0
        while offset < len(data):
            _, mask, _, length = struct.unpack_from("iIII", data, offset)
            name = data[offset + 16:offset + 16 + length].rstrip(b"\0").decode(errors="replace")
            out.append((now, mask, name))
            offset += 16 + length
        return out

    def close(self):
        os.close(self.fd)


# ----------------------------------------------------------------------------------------------
# The display


class Screen:
    """The connection to Xvfb: notices top-level windows as they are mapped, sends input."""

    def __init__(self, name):
        end = time.monotonic() + 20
        while True:
            try:
                self.d = xdisplay.Display(name)
                break
            except Exception:  # the server may take a moment to accept connections
                if time.monotonic() > end:
                    raise
                time.sleep(0.1)
        self.root = self.d.screen().root
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask)
        if not self.d.query_extension("XTEST").present:
            raise BenchFailure("the X server has no XTEST extension")
        self.has_damage = self.d.query_extension("DAMAGE").present
        if self.has_damage:
            self.d.damage_query_version()
        self.d.sync()
        self.maps = []  # (time, window id) of every top-level window mapped
        self.damage = []  # (time, x, y, w, h) while a damage object is active

    def pump(self, timeout, extra_fds=()):
        """Waits up to timeout for X events or another descriptor; returns the ready fds."""
        ready = []
        if not self.d.pending_events():
            ready, _, _ = select.select([self.d.fileno(), *extra_fds], [], [], timeout)
        now = time.monotonic()
        while self.d.pending_events():
            event = self.d.next_event()
            if event.type == X.MapNotify:
                self.maps.append((now, event.window.id))
            elif self.has_damage and event.type == self.d.extension_event.DamageNotify:
                a = event.area
                self.damage.append((now, a.x, a.y, a.width, a.height))
        return [fd for fd in ready if fd != self.d.fileno()]

    def focus(self):
        return self.d.get_input_focus().focus.id

    def move(self, x, y):
        xtest.fake_input(self.d, X.MotionNotify, x=x, y=y)
        self.d.sync()

    def click(self):
        xtest.fake_input(self.d, X.ButtonPress, 1)
        xtest.fake_input(self.d, X.ButtonRelease, 1)
        self.d.sync()

    def key(self, keysym_name):
        code = self.d.keysym_to_keycode(XK.string_to_keysym(keysym_name))
        if not code:
            raise BenchFailure(f"no key code for {keysym_name}")
        xtest.fake_input(self.d, X.KeyPress, code)
        xtest.fake_input(self.d, X.KeyRelease, code)
        self.d.sync()

    def watch_damage(self, window_id):
        win = self.d.create_resource_object("window", window_id)
        handle = win.damage_create(damage.DamageReportRawRectangles)
        self.d.sync()
        return handle

    def unwatch_damage(self, handle):
        self.d.damage_destroy(handle)
        self.d.sync()


def pic_origin():
    """Where picMain's client area starts on the screen: centred, inside its border."""
    # In twips, then back to pixels; a half pixel goes to the nearer whole pixel, away from 0.
    left = int((SCREEN_W * 15 / 2 - PIC_W * 15 / 2) / 15 + 0.5)
    top = int((SCREEN_H - PIC_H) / 2 + 0.5)
    return left + 1, top + 1


def overlaps(damage_event, rect):
    """Whether a damaged rectangle (screen coordinates: the window covers the screen) meets a
    control's rectangle inside picMain."""
    _, x, y, w, h = damage_event
    ox, oy = pic_origin()
    rx, ry, rw, rh = rect
    return x < ox + rx + rw and ox + rx < x + w and y < oy + ry + rh and oy + ry < y + h


def centre_of(rect):
    ox, oy = pic_origin()
    x, y, w, h = rect
    return ox + x + w // 2, oy + y + h // 2


def start_xvfb(workdir):
    read_fd, write_fd = os.pipe()
    xvfb_log = open(os.path.join(workdir, "xvfb.log"), "w")
    proc = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", f"{SCREEN_W}x{SCREEN_H}x24",
         "-nolisten", "tcp", "-noreset"],
        pass_fds=(write_fd,), stdout=xvfb_log, stderr=subprocess.STDOUT)
    children.append(proc)
    os.close(write_fd)
    # Xvfb writes the number and then a line feed; the pipe stays open while it runs, since a
    # write to a pipe without a reader would end it.
    text = b""
    end = time.monotonic() + 20
    while not text.endswith(b"\n") and time.monotonic() < end:
        ready, _, _ = select.select([read_fd], [], [], 0.5)
        if ready:
            chunk = os.read(read_fd, 32)
            if not chunk:
                break
            text += chunk
    number = text.decode().strip() if text.endswith(b"\n") else ""
    if not number:
        raise BenchFailure("Xvfb did not start; see " + xvfb_log.name)
    return proc, ":" + number


# ----------------------------------------------------------------------------------------------
# Payloads and machines


def make_dist(build_dist, folder, count, large_mib):
    """A copy of the distribution whose win32 holds the sample files plus the generated ones."""
    shutil.copytree(build_dist, folder, symlinks=False)
    win32 = os.path.join(folder, "win32")
    if large_mib:
        with open(os.path.join(win32, "GAME.DAT"), "wb") as f:
            for _ in range(large_mib):
                f.write(os.urandom(1 << 20))
    for i in range(count):
        with open(os.path.join(win32, f"F{100000 + i}.DAT"), "wb") as f:
            f.write(os.urandom(16 << 10))
    return sorted(os.listdir(win32))


def make_machine(root):
    windows = os.path.join(root, "c", "WINDOWS")
    os.makedirs(os.path.join(windows, "SYSTEM"))
    os.makedirs(os.path.join(windows, "Start Menu", "Programs"))
    with open(os.path.join(root, "machine.ini"), "w", newline="") as ini:
        ini.write(MACHINE_INI)


# ----------------------------------------------------------------------------------------------
# One run of the program


def children_cpu():
    """Processor seconds (user and system) of all children reaped so far."""
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def cpu_ticks(pid):
    """User and system clock ticks of the whole process (all threads)."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


class Program:
    """One run of dist/setup on a machine, with its window on the screen."""

    def __init__(self, screen, dist, machine, display_name, logfile):
        self.screen = screen
        env = dict(os.environ, FERRAVIN_MACHINE=machine, QT_QPA_PLATFORM="xcb",
                   DISPLAY=display_name)
        env.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
        self.maps_before = len(screen.maps)
        self.cpu_before = children_cpu()
        self.cpu = None  # processor seconds of the whole run, once it has ended
        self.started = time.monotonic()
        self.proc = subprocess.Popen([os.path.join(dist, "setup")], cwd=dist, env=env,
                                     stdout=logfile, stderr=subprocess.STDOUT)
        children.append(self.proc)
        self.window = None
        self.mapped = None

    def fail(self, what):
        status = self.proc.poll()
        state = f"ended with status {status}" if status is not None else "still running"
        raise BenchFailure(f"{what} (the program {state})")

    def new_maps(self):
        return self.screen.maps[self.maps_before:]

    def wait_window(self):
        end = time.monotonic() + START_DEADLINE
        while not self.new_maps():
            if self.proc.poll() is not None or time.monotonic() > end:
                self.fail("the window did not show")
            self.screen.pump(0.05)
        self.mapped, self.window = self.new_maps()[0]
        self.maps_before += 1
        return self.mapped - self.started

    def wait_idle(self, quiet=0.15):
        """Waits until the program has used no processor time for `quiet` seconds."""
        end = time.monotonic() + IDLE_DEADLINE
        last, since = cpu_ticks(self.proc.pid), time.monotonic()
        while time.monotonic() - since < quiet:
            if self.proc.poll() is not None or time.monotonic() > end:
                self.fail("the program did not come to rest")
            self.screen.pump(0.02)
            ticks = cpu_ticks(self.proc.pid)
            if ticks != last:
                last, since = ticks, time.monotonic()

    def wait_box(self, deadline=WORK_DEADLINE, watch=None, on_event=None):
        """Waits for the next top-level window (a message box); hands inotify events to
        on_event meanwhile. Returns the time it was mapped."""
        end = time.monotonic() + deadline
        fds = [watch.fd] if watch else []
        while not self.new_maps():
            if self.proc.poll() is not None or time.monotonic() > end:
                self.fail("no message box showed")
            if self.screen.pump(0.5, fds) and watch:
                for event in watch.events():
                    on_event(event)
        if watch:
            for event in watch.events():
                on_event(event)
        when, self.box = self.new_maps()[0]
        self.maps_before += 1
        return when

    def wait_box_focus(self):
        """Waits until the box has the keyboard: without a window manager the program gives it
        the focus itself, a moment after it shows."""
        end = time.monotonic() + START_DEADLINE
        while self.screen.focus() != self.box:
            if self.proc.poll() is not None or time.monotonic() > end:
                self.fail("the message box did not take the keyboard")
            self.screen.pump(0.005)

    def answer_and_exit(self):
        """Enter on the open box (its default button), then waits for the end of the program.
        Returns (time of the key, time of the exit)."""
        self.wait_box_focus()
        pressed = time.monotonic()
        self.screen.key("Return")
        end = time.monotonic() + EXIT_DEADLINE
        while self.proc.poll() is None:
            if time.monotonic() > end:
                self.fail("the program did not end after the box was answered")
            try:
                self.proc.wait(0.005)
            except subprocess.TimeoutExpired:
                pass
        ended = time.monotonic()
        self.cpu = children_cpu() - self.cpu_before
        if self.proc.returncode != 0:
            self.fail("the program failed")
        return pressed, ended

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()


def run_install(screen, dist, machine, display_name, logfile, payload_names):
    """Starts the program, presses Install, times it; returns a dict of seconds."""
    windows = os.path.join(machine, "c", "WINDOWS")
    watch = Watch(windows, IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE)
    program = Program(screen, dist, machine, display_name, logfile)
    try:
        shown = program.wait_window()
        screen.move(*centre_of(INSTALL_BUTTON))
        program.wait_idle()
        record = {}

        def on_event(event):
            when, mask, name = event
            if name != RECORD:
                return
            if mask & (IN_CREATE | IN_MOVED_TO):
                record.setdefault("exists", when)
            record["written"] = when

        server_before = cpu_ticks(screen.server_pid)
        pressed = time.monotonic()
        screen.click()
        box = program.wait_box(watch=watch, on_event=on_event)
        server = (cpu_ticks(screen.server_pid) - server_before) / os.sysconf("SC_CLK_TCK")
        if "exists" not in record:
            program.fail("the completion box showed, but no install record was made")
        key, ended = program.answer_and_exit()
        installed = set(os.listdir(os.path.join(machine, "c", INSTALL_FOLDER)))
        missing = [n for n in payload_names if n not in installed]
        if missing:
            program.fail(f"{len(missing)} payload files are missing after the install")
        return {
            "start": shown,  # start to window shown
            "install": record["exists"] - pressed,
            "written": record["written"] - pressed,
            "box": box - pressed,
            "exit": ended - key,
            "whole": ended - program.started,
            "cpu": program.cpu,  # the program's processor time, its whole run
            "server": server,  # the X server's, from the click to the completion box
        }
    finally:
        program.kill()
        watch.close()


def run_removal(screen, dist, machine, display_name, logfile, payload_names):
    """Starts the program on the installed machine, presses Uninstall and Yes, times it."""
    windows = os.path.join(machine, "c", "WINDOWS")
    folder = os.path.join(machine, "c", INSTALL_FOLDER)
    watch = Watch(windows, IN_DELETE | IN_MOVED_FROM)
    program = Program(screen, dist, machine, display_name, logfile)
    try:
        program.wait_window()
        screen.move(*centre_of(UNINSTALL_BUTTON))
        program.wait_idle()
        screen.click()
        program.wait_box(deadline=START_DEADLINE)  # the question
        program.wait_box_focus()
        program.wait_idle(quiet=0.1)
        gone = {}

        def on_event(event):
            when, _, name = event
            if name == RECORD:
                gone.setdefault("record", when)

        yes = time.monotonic()
        screen.key("Return")  # Yes is the default button
        box = program.wait_box(watch=watch, on_event=on_event)
        if "record" not in gone:
            program.fail("the removal box showed, but the install record is still there")
        left = [n for n in payload_names if os.path.lexists(os.path.join(folder, n))]
        if left:
            program.fail(f"{len(left)} payload files are left after the removal")
        key, ended = program.answer_and_exit()
        return {"removal": gone["record"] - yes, "box": box - yes, "exit": ended - key,
                "whole": ended - program.started, "cpu": program.cpu}
    finally:
        program.kill()
        watch.close()


def timed(argv, cpu, folder):
    """Runs a command after a sync, and then `sync -f` of the folder's file system (the same
    syncfs the program makes); returns (the command's seconds, the sync's seconds), and adds the
    command's processor seconds to the list cpu."""
    os.sync()
    before = children_cpu()
    start = time.monotonic()
    subprocess.run(argv, check=True, timeout=WORK_DEADLINE)
    done = time.monotonic()
    cpu.append(children_cpu() - before)
    subprocess.run(["sync", "-f", folder], check=True, timeout=WORK_DEADLINE)
    return done - start, time.monotonic() - done


# ----------------------------------------------------------------------------------------------
# One keystroke


def classify_strace(path):
    """Counts the system calls in an strace -f -o file, per call, split into file-system calls
    and the rest; also the distinct paths the file-system calls named. A call that another
    thread interrupted is counted once, from its two halves joined."""
    counts = {}
    paths = {}
    unfinished = {}  # thread id -> the first half of its interrupted call
    with open(path, errors="replace") as f:
        for line in f:
            parts = line.rstrip("\n").split(None, 1)
            if len(parts) < 2 or parts[1].startswith(("---", "+++")):
                continue
            thread, body = parts
            if body.startswith("<..."):
                first = unfinished.pop(thread, None)
                if first is None:
                    continue
                body = first + body.split(">", 1)[1]
            elif body.endswith("<unfinished ...>"):
                unfinished[thread] = body[:-len("<unfinished ...>")].rstrip()
                continue
            name = body.split("(", 1)[0].strip()
            if not name or not name.replace("_", "").isalnum():
                continue
            if name in ("read", "write") and WAKE_UP.match(body):
                name += " (8 bytes: event-loop wake-up)"
            counts[name] = counts.get(name, 0) + 1
            if name in FS_CALLS and '"' in body:
                named = body.split('"')[1]
                paths[named] = paths.get(named, 0) + 1
    fs = {n: c for n, c in counts.items() if n in FS_CALLS}
    other = {n: c for n, c in counts.items() if n not in FS_CALLS}
    return fs, other, paths


def strace_window(pid, outfile, action, settle):
    """Traces the program (all threads) while action runs and until it comes to rest."""
    tracer = subprocess.Popen(["strace", "-f", "-qq", "-s", "200", "-o", outfile, "-p", str(pid)],
                              stderr=subprocess.DEVNULL)
    children.append(tracer)
    try:
        # strace has attached every thread once the trace names a call of the main thread.
        time.sleep(1.0)
        action()
        settle()
    finally:
        tracer.send_signal(signal.SIGINT)
        try:
            tracer.wait(30)
        except subprocess.TimeoutExpired:
            tracer.kill()
            tracer.wait()


def run_keystroke(screen, dist, machine, display_name, logfile, workdir, trace):
    """Types one character into the path box: the time until the window stops changing, and
    the system calls it costs (compared with the same time without a key)."""
    program = Program(screen, dist, machine, display_name, logfile)
    result = {}
    try:
        program.wait_window()
        program.wait_idle()
        screen.move(*centre_of(PATH_BOX))
        screen.click()
        program.wait_idle()
        screen.key("End")
        program.wait_idle(quiet=0.3)

        if screen.has_damage:
            handle = screen.watch_damage(program.window)
            times = []
            for _ in range(5):
                program.wait_idle(quiet=0.3)
                screen.damage.clear()
                pressed = time.monotonic()
                screen.key("x")
                # Collect until nothing outside the path box (whose caret blinks) has changed
                # on the screen for half a second.
                end = time.monotonic() + IDLE_DEADLINE
                while time.monotonic() < end:
                    rest = [d for d in screen.damage if not overlaps(d, PATH_BOX)]
                    last = rest[-1][0] if rest else pressed
                    if time.monotonic() - last > 0.5:
                        break
                    screen.pump(0.05)
                rest = [d[0] for d in screen.damage if not overlaps(d, PATH_BOX)]
                labels = [d[0] for d in screen.damage if overlaps(d, SPACE_LABELS)]
                times.append({
                    "any": (screen.damage[0][0] - pressed) if screen.damage else None,
                    "labels": (labels[-1] - pressed) if labels else None,
                    "last": (rest[-1] - pressed) if rest else None,
                })
            screen.unwatch_damage(handle)
            result["times"] = times

        if trace:
            quiet_trace = os.path.join(workdir, "strace-idle.txt")
            key_trace = os.path.join(workdir, "strace-key.txt")
            program.wait_idle(quiet=0.3)
            strace_window(program.proc.pid, quiet_trace, lambda: None,
                          lambda: time.sleep(1.0))
            program.wait_idle(quiet=0.3)
            strace_window(program.proc.pid, key_trace, lambda: screen.key("y"),
                          lambda: time.sleep(1.0))
            result["idle"] = classify_strace(quiet_trace)
            result["key"] = classify_strace(key_trace)
            result["trace"] = key_trace
            result["workdir"] = workdir
        return result
    finally:
        program.kill()


# ----------------------------------------------------------------------------------------------
# Headless: the logic alone (bench/install_bench)


def run_headless(binary, workdir, count, large_mib, rounds):
    """Runs install_bench for one payload; returns (ours median, cp -r median, cp -r + sync
    median) of the payload that matches."""
    if not binary or not os.access(binary, os.X_OK):
        return None
    argv = [binary, "--dir", workdir, "--rounds", str(rounds),
            "--large-mib", str(large_mib or 1), "--small-count", str(count or 1)]
    out = subprocess.run(argv, capture_output=True, text=True, timeout=WORK_DEADLINE)
    if out.returncode != 0:
        log(f"install_bench failed: {out.stderr[-500:]}")
        return None
    want = f"{large_mib} MiB, 1 file" if large_mib else f"{count} files of 16 KiB"
    for line in out.stdout.splitlines():
        cells = [c.strip() for c in line.strip("|").split("|")]
        if cells and cells[0] == want:
            return float(cells[2]), float(cells[5]), float(cells[7])
    return None


# ----------------------------------------------------------------------------------------------


def fmt(value, digits=3):
    return "-" if value is None else f"{value:.{digits}f}"


def best_median(values):
    values = [v for v in values if v is not None]
    if not values:
        return None, None
    return min(values), statistics.median_low(values)


def ratio(a, b):
    return None if a is None or not b else a / b


def middle(values):
    """The median of the rounds (of an even number, the lower middle one)."""
    return best_median(values)[1]


def paired(ours, theirs):
    """The ratios of the rounds, each ours over theirs of the same round: (median, lowest,
    highest)."""
    ratios = sorted(ratio(a, b) for a, b in zip(ours, theirs) if ratio(a, b) is not None)
    if not ratios:
        return None, None, None
    return statistics.median_low(ratios), ratios[0], ratios[-1]


def fmt_paired(values):
    median, low, high = values
    if median is None:
        return "-"
    return f"{median:.2f} ({low:.2f}-{high:.2f})"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", required=True, help="the Release build folder")
    parser.add_argument("--dir", default=tempfile.gettempdir(), help="where payloads go")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--counts", default="200,2000,20000",
                        help="file counts of 16 KiB payloads, comma-separated")
    parser.add_argument("--large-mib", type=int, default=512, help="0: no large payload")
    parser.add_argument("--large-rounds", type=int, default=None)
    parser.add_argument("--big-rounds", type=int, default=None,
                        help="rounds for counts of 10,000 files or more")
    parser.add_argument("--quick", action="store_true",
                        help="a smoke run: 1 round, 50/500/2000 files, 16 MiB")
    parser.add_argument("--no-headless", action="store_true")
    parser.add_argument("--no-keystroke", action="store_true")
    parser.add_argument("--trace-out", help="keep the strace of the keystroke in this file")
    args = parser.parse_args()
    if args.quick:
        args.rounds, args.counts, args.large_mib = 1, "50,500,2000", 16
    counts = [int(c) for c in args.counts.split(",") if c]
    dist = os.path.join(args.build, "dist")
    headless_bin = None if args.no_headless else os.path.join(args.build, "bench", "install_bench")
    if not os.access(os.path.join(dist, "setup"), os.X_OK):
        raise BenchFailure(f"no program at {dist}/setup")
    for tool in ("Xvfb", "cp", "rm", "sync") + (() if args.no_keystroke else ("strace",)):
        if not shutil.which(tool):
            raise BenchFailure(f"missing {tool} (scripts/install-deps.sh installs it)")

    workdir = tempfile.mkdtemp(prefix="ferravin-window-bench-", dir=args.dir)
    xvfb = None
    try:
        xvfb, display_name = start_xvfb(workdir)
        try:
            screen = Screen(display_name)
            screen.server_pid = xvfb.pid
        except Exception:
            with open(os.path.join(workdir, "xvfb.log")) as f:
                log(f"Xvfb (status {xvfb.poll()}) says: {f.read()[-2000:]}")
            raise
        logfile = open(os.path.join(workdir, "setup.log"), "w")
        log(f"display {display_name}, work in {workdir}, load {os.getloadavg()}")

        payloads = [(f"{c} files of 16 KiB", c, 0) for c in counts]
        if args.large_mib:
            payloads.append((f"{args.large_mib} MiB, 1 file", 0, args.large_mib))
        rows = []
        keystroke = None
        for label, count, large in payloads:
            rounds = args.rounds
            if large and args.large_rounds:
                rounds = args.large_rounds
            if count >= 10000 and args.big_rounds:
                rounds = args.big_rounds
            pdist = os.path.join(workdir, "dist")
            names = make_dist(dist, pdist, count, large)
            win32 = os.path.join(pdist, "win32")
            r = {k: [] for k in ("install", "written", "box", "start", "exit", "whole", "cp",
                                 "cpsync", "removal", "rbox", "rwhole", "rm", "rmsync", "cpu",
                                 "server", "cpcpu", "rcpu", "rmcpu")}
            for n in range(rounds):
                machine = os.path.join(workdir, f"machine{n}")
                make_machine(machine)
                drive = os.path.join(machine, "c")
                copy = os.path.join(drive, "CPCOPY")
                ours = theirs = None
                for turn in range(2):
                    os.sync()
                    if (turn + n) % 2 == 0:
                        ours = run_install(screen, pdist, machine, display_name, logfile, names)
                    else:
                        theirs = timed(["cp", "-r", win32, copy], r["cpcpu"], drive)
                for k in ("install", "written", "box", "start", "exit", "whole", "cpu", "server"):
                    r[k].append(ours[k])
                r["cp"].append(theirs[0])
                r["cpsync"].append(theirs[0] + theirs[1])
                removal = gone = None
                for turn in range(2):
                    os.sync()
                    if (turn + n) % 2 == 0:
                        removal = run_removal(screen, pdist, machine, display_name, logfile,
                                              names)
                    else:
                        gone = timed(["rm", "-r", copy], r["rmcpu"], drive)
                r["removal"].append(removal["removal"])
                r["rbox"].append(removal["box"])
                r["rwhole"].append(removal["whole"])
                r["rcpu"].append(removal["cpu"])
                r["rm"].append(gone[0])
                r["rmsync"].append(gone[0] + gone[1])
                log(f"{label}, round {n + 1}: install {ours['box']:.3f} s to the box (record "
                    f"{ours['install']:.3f}, whole run {ours['whole']:.3f}, processor "
                    f"{ours['cpu']:.3f} + X server {ours['server']:.3f}), cp -r {theirs[0]:.3f} "
                    f"+ sync {theirs[1]:.3f} s; removal {removal['box']:.3f} s to the box "
                    f"(record gone {removal['removal']:.3f}, processor {removal['cpu']:.3f}), "
                    f"rm -r {gone[0]:.3f} + sync {gone[1]:.3f} s; "
                    f"load {os.getloadavg()[0]:.2f}")
                shutil.rmtree(machine, ignore_errors=True)

            if count == 2000 or (keystroke is None and count and count == max(counts)
                                 and 2000 not in counts):
                if not args.no_keystroke:
                    machine = os.path.join(workdir, "machine-key")
                    make_machine(machine)
                    keystroke = run_keystroke(screen, pdist, machine, display_name, logfile,
                                              workdir, trace=True)
                    keystroke["payload"] = label
                    if args.trace_out and "trace" in keystroke:
                        shutil.copyfile(keystroke["trace"], args.trace_out)
                    shutil.rmtree(machine, ignore_errors=True)

            headless = None
            if headless_bin:
                headless = run_headless(headless_bin, workdir, count, large, max(rounds, 3))
            shutil.rmtree(pdist, ignore_errors=True)
            rows.append((label, count, large, r, headless, os.getloadavg()))
        report(rows, keystroke, args)
        return 0
    finally:
        for proc in reversed(children):
            if proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(10)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()
        shutil.rmtree(workdir, ignore_errors=True)


def report(rows, keystroke, args):
    print("Install: from the press of Install to the completion box, against cp -r of the same "
          "data to the same drive, and against cp -r followed by sync -f of that drive "
          "(medians of the rounds; ratios: the median of the rounds' own ratios, lowest-highest)")
    print()
    print("| payload | rounds | install, median (s) | cp -r (s) | sync after it (s) | "
          "cp -r + sync (s) | install / (cp -r + sync) | target | install / cp -r | "
          "headless, median (s) | headless / (cp -r + sync) | load avg |")
    print("|" + "---|" * 12)
    for label, count, large, r, headless, load in rows:
        cp, cpsync = middle(r["cp"]), middle(r["cpsync"])
        syncs = [b - a for a, b in zip(r["cp"], r["cpsync"])]
        target = "<= 1.1" if large else ("<= 1.2" if count == 2000 else "")
        hours = headless[0] if headless else None
        hratio = ratio(headless[0], headless[2]) if headless else None
        print(f"| {label} | {len(r['box'])} | {fmt(middle(r['box']))} | {fmt(cp)} | "
              f"{fmt(middle(syncs))} | {fmt(cpsync)} | "
              f"{fmt_paired(paired(r['box'], r['cpsync']))} | {target} | "
              f"{fmt_paired(paired(r['box'], r['cp']))} | {fmt(hours)} | {fmt(hratio, 2)} | "
              f"{load[0]:.2f} |")
    print()
    print("Removal: from Yes (Enter on the question) to the removal box, against rm -r of the "
          "cp -r copy, and against rm -r followed by sync -f of that drive")
    print()
    print("| payload | removal, median (s) | rm -r (s) | sync after it (s) | rm -r + sync (s) | "
          "removal / (rm -r + sync) | removal / rm -r |")
    print("|" + "---|" * 7)
    for label, _, _, r, _, _ in rows:
        syncs = [b - a for a, b in zip(r["rm"], r["rmsync"])]
        print(f"| {label} | {fmt(middle(r['rbox']))} | {fmt(middle(r['rm']))} | "
              f"{fmt(middle(syncs))} | {fmt(middle(r['rmsync']))} | "
              f"{fmt_paired(paired(r['rbox'], r['rmsync']))} | "
              f"{fmt_paired(paired(r['rbox'], r['rm']))} |")
    print()
    print("| payload | start to window shown (s) | Install press to record (s) | to completion "
          "box (s) | Enter to exit (s) | whole install run (s) | Uninstall: Yes to record gone "
          "(s) | to removal box (s) | whole removal run (s) | processor, whole install run "
          "(s) | processor of the X server, click to box (s) | processor of cp -r (s) | "
          "processor, whole removal run (s) | processor of rm -r (s) |")
    print("|" + "---|" * 14)
    for label, _, _, r, _, _ in rows:
        cells = [middle(r[k]) for k in ("start", "install", "box", "exit", "whole",
                                        "removal", "rbox", "rwhole", "cpu", "server",
                                        "cpcpu", "rcpu", "rmcpu")]
        print(f"| {label} | " + " | ".join(fmt(c) for c in cells) + " |")
    print("(medians; the install writes its record after its flush, the removal deletes the "
          "record before its flush; the whole runs include the waits of the benchmark: the "
          "program at rest for 0.15 s before a press, the box holding the keyboard before Enter)")
    print()
    counts = sorted(count for _, count, _, _, _, _ in rows if count)
    by_count = {count: r for _, count, _, r, _, _ in rows if count}
    for low, high in zip(counts, counts[1:]):
        grow = {k: ratio(middle(by_count[high][k]), middle(by_count[low][k]))
                for k in ("box", "cpsync", "cp", "rbox", "rmsync", "rm")}
        print(f"growth {high} vs {low} files (medians): install {fmt(grow['box'], 1)}x, "
              f"cp -r + sync {fmt(grow['cpsync'], 1)}x, cp -r {fmt(grow['cp'], 1)}x; removal "
              f"{fmt(grow['rbox'], 1)}x, rm -r + sync {fmt(grow['rmsync'], 1)}x, rm -r "
              f"{fmt(grow['rm'], 1)}x (files: {high / low:.0f}x; target for 20000 vs 2000: "
              f"<= 11x)")
    if keystroke:
        print()
        print(f"one keystroke in the path box ({keystroke['payload']}):")
        for i, t in enumerate(keystroke.get("times", [])):
            print(f"  key {i + 1}: first change on screen {fmt(t['any'])} s, space labels last "
                  f"changed {fmt(t['labels'])} s, screen at rest after {fmt(t['last'])} s")
        if "key" in keystroke:
            fs, other, paths = keystroke["key"]
            ifs, iother, _ = keystroke["idle"]
            print("  system calls of all threads in one second holding the key (and in one "
                  "second without a key):")
            print("  file system: " + (", ".join(
                f"{n} {c} ({ifs.get(n, 0)})" for n, c in sorted(fs.items())) or "none"))
            print("  event loop, X11, drawing, memory: " + (", ".join(
                f"{n} {c} ({iother.get(n, 0)})" for n, c in sorted(other.items())) or "none"))
            top = sorted(paths.items(), key=lambda p: -p[1])[:15]
            print("  paths named by file-system calls (most often first): " +
                  "; ".join(f"{p.replace(keystroke['workdir'], '<work>')} x{c}" for p, c in top))
            print("  target: the two free-space queries (statfs) and drawing, nothing else")


if __name__ == "__main__":
    def on_signal(number, _frame):
        raise KeyboardInterrupt(f"signal {number}")
    signal.signal(signal.SIGTERM, on_signal)
    try:
        sys.exit(main())
    except BenchFailure as failure:
        log(f"FAILED: {failure}")
        sys.exit(1)
    except KeyboardInterrupt:
        log("interrupted; everything started here is ended and removed")
        sys.exit(130)
