"""Times the setup's start-up: from starting the program to its window being mapped on the
screen, for each program given, on a virtual display (Xvfb) and a fresh emulated machine per run.
The programs take turns, after one run each that is not counted, so that both see the same warm
caches. A measurement to read, never a test.

Usage: /usr/bin/python3 bench/startup.py [--runs N] <program> [<program> ...]
  e.g. bench/startup.py build/package/ferravin-vorns-linux-x86_64/setup build-release/dist/setup
(Debian's interpreter, which has the X library: python3-xlib.)"""

import argparse
import os
import shutil
import statistics
import subprocess
import tempfile
import time

from Xlib import X, display


def start_display(workdir):
    """Starts Xvfb on a free display and answers (process, display name)."""
    number_file = os.path.join(workdir, "display")
    with open(number_file, "w") as out:
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(out.fileno()), "-screen", "0",
                                 "1024x768x24", "-nolisten", "tcp"], pass_fds=(out.fileno(),),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for _ in range(200):
        with open(number_file) as f:
            number = f.read().strip()
        if number:
            return xvfb, f":{number}"
        time.sleep(0.05)
    raise RuntimeError("Xvfb did not start")


def window_pid(screen, window):
    atom = screen.intern_atom("_NET_WM_PID")
    try:
        prop = window.get_full_property(atom, X.AnyPropertyType)
    except Exception:
        return None
    return prop.value[0] if prop else None


def time_one(program, name, workdir):
    """Seconds from the start of program to the map of a window of its process."""
    screen = display.Display(name)
    root = screen.screen().root
    root.change_attributes(event_mask=X.SubstructureNotifyMask)
    screen.sync()
    env = dict(os.environ, DISPLAY=name, QT_QPA_PLATFORM="xcb",
               FERRAVIN_MACHINE=tempfile.mkdtemp(prefix="machine-", dir=workdir))
    began = time.monotonic()
    process = subprocess.Popen([program], cwd=os.path.dirname(program), env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        while True:
            event = screen.next_event()
            if event.type == X.MapNotify and window_pid(screen, event.window) == process.pid:
                return time.monotonic() - began
    finally:
        process.kill()
        process.wait()
        screen.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("programs", nargs="+")
    args = parser.parse_args()
    programs = [os.path.abspath(p) for p in args.programs]
    workdir = tempfile.mkdtemp(prefix="ferravin-startup-")
    xvfb, name = start_display(workdir)
    try:
        for program in programs:
            time_one(program, name, workdir)
        times = {p: [] for p in programs}
        for _ in range(args.runs):
            for program in programs:
                times[program].append(time_one(program, name, workdir))
    finally:
        xvfb.kill()
        xvfb.wait()
        shutil.rmtree(workdir, ignore_errors=True)
    for program, seconds in times.items():
        ms = sorted(s * 1000 for s in seconds)
        print(f"{program}: median {statistics.median(ms):.0f} ms, fastest {ms[0]:.0f} ms, "
              f"slowest {ms[-1]:.0f} ms over {len(ms)} runs")


if __name__ == "__main__":
    main()
