"""Journeys of the packaged setup on a machine that lacks its libraries. The program runs in a
bubblewrap sandbox in which the system's Qt and ICU, every other library the package carries, and
Qt's plugin folders are hidden; the package folder is mounted read-only at a path with spaces and
non-ASCII letters, as a disc would be. Through its real window (AT-SPI and xdotool, as the
end-to-end journeys do) it installs and removes the game. A trace of its file calls shows that
it writes nothing beside itself, and Qt's plugin log that its plugins come from the package.
First, the build's own program must fail to start in the same sandbox: the sandbox hides what
it should.

Usage (inside the session that run.sh prepares):
  sandbox_journeys.py <package folder> <build's dist folder> [journey name ...]"""

import glob
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import file_calls  # noqa: E402
import harness  # noqa: E402
import test_journeys  # noqa: E402
from harness import expect  # noqa: E402

DISC_PREFIX = "/media/Ferravin Vorns Disc"  # what strace prints of it unescaped
DISC = DISC_PREFIX + " ÄÖ"
# Where the loader and Qt look for libraries and plugins on this system.
LIBRARY_FOLDERS = ["/usr/lib/x86_64-linux-gnu", "/usr/lib", "/usr/local/lib", "/lib64"]
# Hidden even where the package carries no such library: the system's Qt and ICU, every part.
ALWAYS_HIDDEN = ("libQt6", "libicu")


def stem(name):
    """libQt6Core.so.6 -> libQt6Core"""
    return name.split(".so", 1)[0]


class Sandbox:
    """The bwrap command for a program folder mounted as the disc, on a system whose copies of
    the package's libraries are gone."""

    def __init__(self, package, workdir):
        self.workdir = workdir
        carried = {stem(n) for n in os.listdir(os.path.join(package, "lib"))}
        self.hidden = set()
        self.hidden_folders = []
        for folder in LIBRARY_FOLDERS:
            qt = os.path.join(folder, "qt6")
            if os.path.isdir(qt) and not os.path.islink(qt):
                self.hidden_folders.append(qt)
            for path in glob.glob(os.path.join(folder, "lib*.so*")):
                name = os.path.basename(path)
                if stem(name) in carried or name.startswith(ALWAYS_HIDDEN):
                    self.hidden.add(os.path.realpath(path))
        self.hidden = sorted(p for p in self.hidden if os.path.isfile(p))

    def command(self, program_folder, trace=None, program=None):
        """The command that runs program (by default the folder's setup) in the sandbox, under
        strace writing to trace when given."""
        argv = ["bwrap", "--ro-bind", "/", "/", "--dev", "/dev", "--proc", "/proc",
                "--tmpfs", "/media", "--ro-bind", program_folder, DISC,
                # The machine, the logs and the session's runtime folder (its buses).
                "--bind", self.workdir, self.workdir]
        for folder in self.hidden_folders:
            argv += ["--tmpfs", folder]
        for path in self.hidden:
            argv += ["--ro-bind", "/dev/null", path]
        for name in ("LD_LIBRARY_PATH", "LD_PRELOAD", "QT_PLUGIN_PATH",
                     "QT_QPA_PLATFORM_PLUGIN_PATH"):
            argv += ["--unsetenv", name]
        argv += ["--setenv", "QT_DEBUG_PLUGINS", "1", "--die-with-parent", "--chdir", DISC]
        if trace:
            argv += ["strace", "-ff", "-qq", "-y", "--seccomp-bpf", "-o", trace,
                     f"--trace={','.join(file_calls.CALLS)}", "--"]
        return argv + (program or [os.path.join(DISC, "setup")])

    def launcher(self, traces=None):
        """A launch for harness.Setup: the machine's distribution as the disc; each run traced
        when traces is a list, which receives the trace's name."""
        def launch(machine):
            trace = None
            if traces is not None:
                trace = os.path.join(tempfile.mkdtemp(prefix="trace-", dir=self.workdir), "calls")
                traces.append(trace)
            return self.command(machine.dist, trace), self.workdir
        return launch


class Disc(harness.Machine):
    """A fresh machine and a distribution used where it lies (it is mounted read-only)."""

    def __init__(self, dist, workdir):
        self.workdir = tempfile.mkdtemp(prefix="journey-", dir=workdir)
        self.root = os.path.join(self.workdir, "machine")
        self.dist = dist


class DiscJourney(test_journeys.Journey):
    """The end-to-end journeys' steps, every run of the setup in the sandbox."""

    def __init__(self, dist, workdir, sandbox, traced):
        super().__init__(dist, workdir)
        self.traces = [] if traced else None
        self.launch = sandbox.launcher(self.traces)

    def machine(self):
        return Disc(self.dist, self.workdir)

    def start(self, machine, launch=None):
        return super().start(machine, launch or self.launch)


def writes_on_the_disc(trace):
    """The recorded calls of a traced run that change something on the disc, or try to (the
    program starts in the disc's folder)."""
    return file_calls.changes_below(trace, DISC, DISC)


def journey_build_program_cannot_start(dist, workdir, sandbox):
    """The build's own program in the same sandbox: the loader cannot find Qt."""
    journey = DiscJourney(dist, workdir, sandbox, traced=False)

    def body():
        setup = journey.start(journey.machine())
        status = setup.wait_exit(allow_boxes=True)
        output = setup.output()
        expect(status != 0, "expected the build's program to fail to start, it ended with 0")
        expect("error while loading shared libraries" in output and "libQt6" in output,
               f"expected the loader to miss a Qt library, the output is:\n{output}")
    return journey, body


def journey_trace_shows_a_write_on_the_disc(package, workdir, sandbox):
    """The trace check itself: a program in the same sandbox that tries to make a file and a
    folder on the disc, by path and relative to an opened folder, is caught."""
    journey = harness.Runs(workdir)

    def body():
        trace = os.path.join(tempfile.mkdtemp(prefix="trace-", dir=workdir), "calls")
        attempt = ("touch \"$1/made-by-the-setup\"; cd \"$1/win32\" && mkdir folder; "
                   "python3 -c 'import os; os.mkdir(\"x\", dir_fd=os.open(\".\", os.O_RDONLY))'")
        command = sandbox.command(package, trace, ["sh", "-c", attempt, "sh", DISC])
        subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        changed = writes_on_the_disc(trace)
        calls = {line.split("(", 1)[0] for line in changed}
        expect({"openat", "mkdir", "mkdirat"} <= calls,
               f"expected the trace to show the attempts to write on the disc, it shows {changed}")
    return journey, body


def journey_package_installs_and_removes(package, workdir, sandbox):
    """The package from the disc: an install and a removal through the window."""
    journey = DiscJourney(package, workdir, sandbox, traced=True)

    def body():
        test_journeys.journey_remove_after_install(journey)
        for number, setup in enumerate(journey.runs, 1):
            log = setup.output()
            for plugin in ("platforms/libqxcb.so", "imageformats/libqico.so"):
                path = os.path.join(DISC, "plugins", plugin)
                expect(f'"{path}" loaded library' in log,
                       f"expected run {number} to load {path} (qt.conf beside the program)")
        expect(len(journey.traces) == len(journey.runs) == 3,
               f"expected three traced runs, there are {len(journey.runs)}")
        for trace in journey.traces:
            changed = writes_on_the_disc(trace)
            expect(not changed, "expected the setup to change nothing beside itself, but:\n"
                   + "\n".join(changed[:20]))
            recorded = "".join(open(p, errors="replace").read()
                               for p in glob.glob(glob.escape(trace) + ".*"))
            expect(DISC_PREFIX in recorded,
                   f"expected the trace {trace}.* to show the setup reading its disc")
    return journey, body


def main(argv):
    if len(argv) < 3:
        print(__doc__)
        return 2
    package, dist = os.path.abspath(argv[1]), os.path.abspath(argv[2])
    chosen = argv[3:]
    workdir = os.environ.get("E2E_WORKDIR") or tempfile.mkdtemp(prefix="ferravin-package-")
    sandbox = Sandbox(package, workdir)
    print(f"sandbox: {len(sandbox.hidden)} system libraries and {sandbox.hidden_folders} hidden",
          flush=True)
    journeys = [
        ("the build's own program cannot start in the sandbox",
         lambda: journey_build_program_cannot_start(dist, workdir, sandbox)),
        ("a write on the disc shows in the trace",
         lambda: journey_trace_shows_a_write_on_the_disc(package, workdir, sandbox)),
        ("the package installs and removes from a read-only disc in the sandbox",
         lambda: journey_package_installs_and_removes(package, workdir, sandbox)),
    ]
    passed = failed = 0
    for title, make in journeys:
        if chosen and title not in chosen:
            continue
        journey, body = make()
        try:
            ok = harness.attempt(title, body, journey)
        finally:
            journey.close()
        passed, failed = passed + ok, failed + (not ok)
    return harness.summary(passed, failed)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
