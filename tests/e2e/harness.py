"""Drives the real setup binary as a user and a screen reader would: it starts the program on an
emulated machine, reads its window through the accessibility bus (AT-SPI) and presses buttons with
the pointer (xdotool). Runs inside the session that run.sh prepares (Xvfb, D-Bus, AT-SPI bus).

Every wait polls until a generous deadline and then gives up with a message that says what was
expected; nothing here measures or asserts on time."""

import os
import shutil
import signal
import subprocess
import tempfile
import time
import traceback

import pyatspi

DEADLINE = 20.0  # seconds before a wait gives up; only ever a limit, never a measurement
POLL = 0.1
CLICK_GRACE = 5.0  # after a click on a message box, how long before answering it another way

# The title every untitled message box of the setup carries.
APP_TITLE = "Ferravin Vorns Setup for Windows 95"

MACHINE_INI = (
    "[Windows]\r\n"
    "Version=4.0\r\n"
    "WindowsDirectory=C:\\WINDOWS\r\n"
    "SystemDirectory=C:\\WINDOWS\\SYSTEM\r\n"
    "[Labels]\r\n"
    "C=\r\n"
    "[Intl]\r\n"
    "sThousand=,\r\n"
)


class JourneyFailure(AssertionError):
    """A journey saw something other than what it expected."""


def expect(condition, message):
    if not condition:
        raise JourneyFailure(message)


def wait_for(probe, what, timeout=DEADLINE):
    """Calls probe until it returns something truthy and returns that; gives up after timeout."""
    end = time.monotonic() + timeout
    last_error = None
    while True:
        try:
            value = probe()
            if value:
                return value
        except JourneyFailure:
            raise
        except Exception as error:  # the bus may answer with an error while the tree changes
            last_error = error
        if time.monotonic() > end:
            detail = f" (last error: {last_error})" if last_error else ""
            raise JourneyFailure(f"gave up waiting for {what}{detail}")
        time.sleep(POLL)


# ----------------------------------------------------------------------------------------------
# The emulated machine and the distribution on the host


class Machine:
    """A fresh emulated machine in its own temporary folder, and a copy of the distribution
    outside it (so that the setup sees the distribution as its own drive, D:)."""

    def __init__(self, dist, workdir):
        self.workdir = tempfile.mkdtemp(prefix="journey-", dir=workdir)
        self.root = os.path.join(self.workdir, "machine")
        self.dist = os.path.join(self.workdir, "dist")
        shutil.copytree(dist, self.dist, symlinks=False)

    def create(self):
        """Makes the machine as the platform makes it on first start, without running anything."""
        windows = os.path.join(self.root, "c", "WINDOWS")
        os.makedirs(os.path.join(windows, "SYSTEM"), exist_ok=True)
        os.makedirs(os.path.join(windows, "Start Menu", "Programs"), exist_ok=True)
        with open(os.path.join(self.root, "machine.ini"), "w", newline="") as ini:
            ini.write(MACHINE_INI)

    def host_path(self, windows_path):
        """C:\\A\\B -> <root>/c/A/B (names exactly as given)."""
        drive, rest = windows_path.split(":", 1)
        parts = [p for p in rest.replace("/", "\\").split("\\") if p]
        return os.path.join(self.root, drive.lower(), *parts)

    def write(self, windows_path, data):
        path = self.host_path(windows_path)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)

    def payload_names(self):
        folder = os.path.join(self.dist, "win32")
        return sorted(n for n in os.listdir(folder)
                      if os.path.isfile(os.path.join(folder, n)) and not n.startswith("."))


# ----------------------------------------------------------------------------------------------
# Reading accessibles


def role_name(acc):
    try:
        return acc.getRoleName()
    except Exception:
        return "?"


def children(acc):
    try:
        count = acc.childCount
    except Exception:
        return []
    result = []
    for i in range(count):
        try:
            child = acc.getChildAtIndex(i)
        except Exception:
            continue
        if child is not None:
            result.append(child)
    return result


def walk(acc):
    yield acc
    for child in children(acc):
        yield from walk(child)


def has_state(acc, state):
    try:
        return acc.getState().contains(state)
    except Exception:
        return False


def is_showing(acc):
    return has_state(acc, pyatspi.STATE_SHOWING) and has_state(acc, pyatspi.STATE_VISIBLE)


def extents(acc):
    """(x, y, width, height) on the screen."""
    box = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def text_of(acc):
    """What the control shows: its text interface when it has one, else its description when it
    carries one, else its name."""
    try:
        text = acc.queryText()
        return text.getText(0, text.characterCount)
    except NotImplementedError:
        pass
    description = acc.description or ""
    if description:
        return description
    return acc.name or ""


def is_text_box(acc):
    if role_name(acc) not in ("text", "entry", "password text"):
        return False
    try:
        acc.queryEditableText()
        return True
    except NotImplementedError:
        return has_state(acc, pyatspi.STATE_EDITABLE)


def describe(acc):
    try:
        return f"{role_name(acc)} {acc.name!r}"
    except Exception:
        return "<gone>"


# ----------------------------------------------------------------------------------------------
# Input


def click_at(x, y):
    subprocess.run(["xdotool", "mousemove", "--sync", str(x), str(y)], check=True)
    subprocess.run(["xdotool", "click", "1"], check=True)


def on_screen(acc):
    x, y, w, h = extents(acc)
    return w > 0 and h > 0 and x >= 0 and y >= 0


def press_action(acc):
    action = acc.queryAction()
    for i in range(action.nActions):
        if action.getName(i).lower() in ("press", "click", "activate"):
            action.doAction(i)
            return
    raise JourneyFailure(f"cannot press {describe(acc)}: it offers no press action")


def press(acc):
    """Clicks the control at the centre of its on-screen box, as a user would; falls back to the
    accessible action when the control has no usable box (or E2E_INPUT=action asks for it)."""
    if not on_screen(acc) or not shutil.which("xdotool") or os.environ.get("E2E_INPUT") == "action":
        press_action(acc)
        return
    x, y, w, h = extents(acc)
    click_at(x + w // 2, y + h // 2)


# ----------------------------------------------------------------------------------------------
# Message boxes


class MessageBox:
    """A modal message box of the program: an alert (or dialog) window whose labels hold the
    text and whose push buttons answer it."""

    def __init__(self, window):
        self.window = window
        labels = [a for a in walk(window) if role_name(a) == "label"]
        self.text = "\n".join(text_of(a) for a in labels if text_of(a))
        self.title = window.name or ""
        self.buttons = {}
        for a in walk(window):
            if role_name(a) == "push button" and is_showing(a):
                self.buttons[(a.name or "").replace("&", "")] = a

    def __repr__(self):
        return f"message box {self.title!r}: {self.text!r} buttons {sorted(self.buttons)}"

    def button(self, caption):
        button = self.buttons.get(caption)
        if button is None:
            raise JourneyFailure(f"{self!r} has no button {caption!r}")
        return button


# ----------------------------------------------------------------------------------------------
# The running program


def direct(machine):
    """How a run starts by default: the distribution's program, in the distribution's folder.
    A launcher answers the command and the working folder for a machine."""
    return [os.path.join(machine.dist, "setup")], machine.dist


def process_tree(pid):
    """The process and every process below it, as /proc shows them now."""
    parents = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                stat = f.read()
        except OSError:
            continue
        # The name in parentheses may hold spaces; the parent's id is the second field after it.
        parents[int(entry)] = int(stat.rsplit(")", 1)[1].split()[1])
    tree = [pid]
    for member in tree:
        tree.extend(child for child, parent in parents.items() if parent == member)
    return tree


class Setup:
    """One run of the setup program on a machine, started by launch (see direct)."""

    def __init__(self, machine, log_dir, launch=direct):
        self.machine = machine
        self.binary = os.path.join(machine.dist, "setup")
        expect(os.access(self.binary, os.X_OK), f"expected the program at {self.binary}")
        env = dict(os.environ)
        env.update(
            QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
            QT_QPA_PLATFORM="xcb",
            FERRAVIN_MACHINE=machine.root,
        )
        fd, self.log_path = tempfile.mkstemp(prefix="setup-", suffix=".log", dir=log_dir)
        self.log = os.fdopen(fd, "w")
        command, folder = launch(machine)
        self.process = subprocess.Popen(command, cwd=folder, env=env,
                                        stdout=self.log, stderr=subprocess.STDOUT)
        self.app = None

    # -- life ----------------------------------------------------------------------------------

    def output(self):
        if not self.log.closed:
            self.log.flush()
        with open(self.log_path, errors="replace") as f:
            return f.read()

    def ended(self):
        return self.process.poll() is not None

    def kill(self):
        """Ends the run: the program and whatever launched it."""
        if not self.ended():
            for pid in reversed(process_tree(self.process.pid)):
                try:
                    os.kill(pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
            self.process.wait()
        self.log.close()

    def wait_exit(self, timeout=DEADLINE, allow_boxes=False):
        """Waits for the process to end and returns its exit status. Unless allow_boxes, a
        message box that shows up meanwhile fails the journey."""
        end = time.monotonic() + timeout
        while not self.ended():
            if not allow_boxes:
                box = self.current_box()
                if box is not None:
                    raise JourneyFailure(f"expected the program to end without a message, "
                                         f"but it shows {box!r}")
            if time.monotonic() > end:
                raise JourneyFailure("expected the program to end, but it is still running")
            time.sleep(POLL)
        return self.process.returncode

    def expect_clean_exit(self, timeout=DEADLINE, allow_boxes=False):
        status = self.wait_exit(timeout, allow_boxes)
        expect(status == 0, f"expected exit status 0, got {status}")

    # -- the accessible tree -------------------------------------------------------------------

    def _find_app(self):
        desktop = pyatspi.Registry.getDesktop(0)
        running = process_tree(self.process.pid)  # a launcher may start the program as a child
        for app in children(desktop):
            try:
                if app.get_process_id() in running:
                    return app
            except Exception:
                continue
        return None

    def application(self):
        if self.app is None:
            def probe():
                if self.ended():
                    raise JourneyFailure(
                        f"the program ended at start (status {self.process.returncode})")
                return self._find_app()
            self.app = wait_for(probe, "the program to appear on the accessibility bus")
        try:
            self.app.clear_cache()
        except Exception:
            pass
        return self.app

    def windows(self):
        return children(self.application())

    def find_all(self, name=None, role=None, within=None):
        roots = [within] if within is not None else self.windows()
        found = []
        for root in roots:
            for acc in walk(root):
                if name is not None and (acc.name or "") != name:
                    continue
                if role is not None and role_name(acc) != role:
                    continue
                found.append(acc)
        return found

    def find(self, name, role=None):
        """The one control with this accessible name (and role), or None."""
        found = self.find_all(name, role, within=self.main_window())
        return found[0] if found else None

    def wait_control(self, name, role=None, showing=True):
        """Waits for a control with this name to be present (and showing unless showing=False)."""
        label = f"{role or 'control'} {name!r}"

        def probe():
            self._fail_if_ended(f"waiting for {label}")
            acc = self.find(name, role)
            if acc is None:
                return None
            if showing and not is_showing(acc):
                return None
            return acc
        try:
            return wait_for(probe, f"{label} to be {'showing' if showing else 'present'}")
        except JourneyFailure as failure:
            raise JourneyFailure(f"{failure}{self._controls_hint()}{self._box_hint()}") from None

    def _controls_hint(self):
        try:
            names = sorted({describe(a) for a in walk(self.main_window())
                            if a.name and role_name(a) not in ("filler", "frame", "window")})
            return f"; the window holds: {', '.join(names)}"
        except Exception:
            return ""

    def _box_hint(self):
        box = self.current_box()
        return f"; a message box is open: {box!r}" if box is not None else ""

    def _fail_if_ended(self, doing):
        if self.ended():
            raise JourneyFailure(f"the program ended (status {self.process.returncode}) while "
                                 f"{doing}")

    def main_window(self):
        """The setup's own window: the largest showing top-level window that is not a box."""
        def probe():
            self._fail_if_ended("waiting for the window")
            candidates = [w for w in self.windows()
                          if role_name(w) not in ("alert", "dialog") and is_showing(w)]
            if not candidates:
                return None
            return max(candidates, key=lambda w: extents(w)[2] * extents(w)[3])
        return wait_for(probe, "the setup window to show")

    def text_box(self, name):
        """The text box with this accessible name: a control that holds editable text. (A
        caption label may carry the same name; a single-line box reports no single-line state.)"""
        def probe():
            self._fail_if_ended(f"waiting for the text box {name!r}")
            for acc in self.find_all(name, within=self.main_window()):
                if is_text_box(acc) and is_showing(acc):
                    return acc
            return None
        try:
            return wait_for(probe, f"a text box {name!r} to be showing")
        except JourneyFailure as failure:
            raise JourneyFailure(f"{failure}{self._controls_hint()}{self._box_hint()}") from None

    def wait_text(self, name, expected):
        """Waits for the text box's text to equal expected (a string) or match it (a pattern)."""
        acc = self.text_box(name)
        seen = []

        def probe():
            self._fail_if_ended(f"reading {name!r}")
            value = text_of(acc)
            seen[:] = [value]
            if isinstance(expected, str):
                return value == expected
            return expected.search(value) is not None
        want = expected if isinstance(expected, str) else expected.pattern
        try:
            wait_for(probe, f"{name!r} to read {want!r}")
        except JourneyFailure:
            raise JourneyFailure(f"expected {name!r} to read {want!r}, "
                                 f"but it reads {seen[0] if seen else None!r}"
                                 f"{self._box_hint()}") from None
        return seen[0]

    def figure(self, caption, pattern):
        """The figure the window shows for a caption such as "Space Required". It is read from a
        control named by the caption (its text or description, when that is not the caption
        itself), or else from the nearest label just beneath the caption, where the window
        places it. Waits until it matches pattern."""
        self.wait_control(caption)
        seen = []

        def candidates():
            found = []
            for acc in self.find_all(caption, within=self.main_window()):
                own = text_of(acc)
                if own != caption:
                    found.append(own)
                    continue
                cx, cy, cw, ch = extents(acc)
                below = []
                for other in walk(self.main_window()):
                    if role_name(other) != "label" or not is_showing(other):
                        continue
                    x, y, w, h = extents(other)
                    if 0 < y - cy <= 2 * max(ch, 13) and x < cx + cw and cx < x + w:
                        below.append((y - cy, text_of(other)))
                if below:
                    nearest = min(below)[1]
                    if nearest != caption and any(c.isdigit() for c in nearest):
                        found.append(nearest)
            return found

        def probe():
            self._fail_if_ended(f"reading {caption!r}")
            found = candidates()
            seen[:] = found
            return any(pattern.search(t) for t in found)
        try:
            wait_for(probe, f"{caption!r} figure")
        except JourneyFailure:
            named = [f"{describe(a)} reading {text_of(a)!r}"
                     for a in self.find_all(caption, within=self.main_window())]
            raise JourneyFailure(
                f"expected the {caption!r} figure to match {pattern.pattern!r}, but found "
                f"{seen!r}; controls named {caption!r}: {named} (a label whose accessible name "
                f"replaces its text must carry its figure as description or text)") from None
        return next(t for t in seen if pattern.search(t))

    def press_button(self, caption):
        button = self.wait_control(caption, "push button")
        press(button)

    # -- message boxes -------------------------------------------------------------------------

    def current_box(self):
        try:
            for window in self.windows():
                if role_name(window) in ("alert", "dialog") and is_showing(window):
                    return MessageBox(window)
        except Exception:
            return None
        return None

    def wait_box(self, what):
        def probe():
            self._fail_if_ended(f"waiting for {what}")
            return self.current_box()
        return wait_for(probe, f"a message box: {what}")

    def expect_box(self, *parts, answer="OK"):
        """Waits for a message box whose text holds every part, checks that it offers answer,
        and presses it. Returns the box."""
        box = self.wait_box(" / ".join(repr(p) for p in parts))
        for part in parts:
            expect(part in box.text, f"expected a message box holding {part!r}, got {box!r}")
        expect(box.title == APP_TITLE, f"expected the box to carry the title {APP_TITLE!r}, "
                                       f"got {box!r}")
        button = box.button(answer)
        wait_for(lambda: on_screen(button), f"{answer!r} of {box!r} to be on the screen")
        press(button)
        closed = lambda: self.ended() or not self._box_still_open(box)
        try:
            wait_for(closed, "the box to close", timeout=CLICK_GRACE)
        except JourneyFailure:
            # The click reached no window (the box was not yet mapped): answer the same box
            # through its accessible action instead.
            press_action(button)
            wait_for(closed, f"the message box to close after {answer!r}: {box!r}")
        return box

    def _box_still_open(self, box):
        current = self.current_box()
        return current is not None and current.text == box.text


class Runs:
    """The runs of the setup that one journey starts, so that every one is ended whatever
    happens."""

    def __init__(self, workdir):
        self.workdir = workdir
        self.runs = []

    def start(self, machine, launch=direct):
        setup = Setup(machine, self.workdir, launch)
        self.runs.append(setup)
        return setup

    def close(self):
        for setup in self.runs:
            setup.kill()


def attempt(title, body, runs):
    """Runs one journey: prints PASS, or FAIL with what failed and the output of every run of the
    setup that runs started. True when it passed."""
    try:
        body()
    except Exception as failure:
        detail = str(failure) if isinstance(failure, AssertionError) else traceback.format_exc()
        print(f"FAIL  {title}\n      {detail}", flush=True)
        for number, setup in enumerate(runs.runs, 1):
            if setup.output().strip():
                print(f"      output of run {number}:\n{setup.output()}", flush=True)
        return False
    print(f"PASS  {title}", flush=True)
    return True


def summary(passed, failed):
    """Prints the count and gives the exit status: 0 only when something ran and all passed."""
    print(f"{passed} passed, {failed} failed", flush=True)
    return 1 if failed or not passed else 0
