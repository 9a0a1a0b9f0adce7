"""Checks a laid-out Linux package of the setup (scripts/package.sh) without running it:

- every ELF file's run path is relative to the file ($ORIGIN), and each library it needs is found
  inside the package through that run path, or stays with the system by the package's own list;
  the package carries none of the system's libraries and no library that nothing loads;
- no file names a folder of the build machine (the source and build folders, Qt's installed
  folders, the debug-file folder);
- qt.conf points Qt at the plugins beside the program by relative paths;
- REQUIRES.txt states the newest C library version that any of the files asks for.

Usage: check_package.py <package folder> <scripts/package.sh> <forbidden path>...
(the script gives the patterns of the libraries that stay with the system)
Prints one line per check; exits non-zero when one fails."""

import configparser
import os
import re
import subprocess
import sys

# Qt's installed folders on the build machine, and where the system keeps debug files.
MACHINE_PATHS = ["/usr/lib/x86_64-linux-gnu/qt6", "/usr/lib/qt6", "/usr/share/qt6",
                 "/usr/lib/debug"]


def is_elf(path):
    with open(path, "rb") as f:
        return f.read(4) == b"\x7fELF"


def dynamic_section(path):
    """The names an ELF file needs, and its run path entries."""
    text = subprocess.run(["readelf", "-d", path], check=True, capture_output=True,
                          text=True).stdout
    needed = re.findall(r"\(NEEDED\).*\[(.+)\]", text)
    paths = []
    for found in re.findall(r"\((?:RUNPATH|RPATH)\).*\[(.*)\]", text):
        paths.extend(p for p in found.split(":") if p)
    return needed, paths


def glibc_versions(path):
    """The GLIBC_x.y versions an ELF file asks of the C library (its version needs)."""
    text = subprocess.run(["readelf", "-V", path], check=True, capture_output=True,
                          text=True).stdout
    return set(re.findall(r"Name: GLIBC_([0-9.]+)", text))


def version_key(version):
    return tuple(int(part) for part in version.split("."))


def package_files(folder):
    for base, _, names in os.walk(folder):
        for name in sorted(names):
            yield os.path.join(base, name)


class Checks:
    def __init__(self):
        self.failures = 0

    def check(self, ok, what):
        print(f"{'ok  ' if ok else 'FAIL'}  {what}", flush=True)
        self.failures += not ok


def check_libraries(checks, folder, system):
    elves = [p for p in package_files(folder) if not os.path.islink(p) and is_elf(p)]
    checks.check(os.path.join(folder, "setup") in elves, "the program is an ELF file")
    lib = os.path.join(folder, "lib")
    used = set()
    for path in elves:
        rel = os.path.relpath(path, folder)
        needed, run_path = dynamic_section(path)
        absolute = [p for p in run_path if not p.startswith("$ORIGIN")]
        checks.check(not absolute, f"{rel}: run path relative to the file {run_path}")
        origin = os.path.dirname(path)
        for name in needed:
            found = [os.path.realpath(os.path.join(p.replace("$ORIGIN", origin), name))
                     for p in run_path]
            found = [f for f in found if os.path.isfile(f)]
            if found:
                inside = os.path.commonpath([found[0], os.path.realpath(folder)]) == \
                    os.path.realpath(folder)
                checks.check(inside, f"{rel}: {name} found in the package ({found[0]})")
                checks.check(not system.fullmatch(name),
                             f"{rel}: {name} is carried, not left with the system")
                used.add(os.path.basename(found[0]))
                continue
            checks.check(bool(system.fullmatch(name)),
                         f"{rel}: {name} stays with the system (not in the package)")
    carried = sorted(os.listdir(lib)) if os.path.isdir(lib) else []
    checks.check(bool(carried), "lib/ holds libraries")
    for name in carried:
        checks.check(name in used, f"lib/{name} is loaded by a file of the package")
        checks.check(not system.fullmatch(name), f"lib/{name} is not one of the system's")
    return elves


def check_paths(checks, folder, forbidden):
    strings = [p.rstrip("/").encode() for p in forbidden + MACHINE_PATHS if p.strip("/")]
    for path in package_files(folder):
        with open(path, "rb") as f:
            data = f.read()
        named = [s.decode() for s in strings if s in data]
        checks.check(not named, f"{os.path.relpath(path, folder)} names no build-machine "
                                f"folder{': ' + ', '.join(named) if named else ''}")


def check_qt_conf(checks, folder):
    conf = configparser.ConfigParser(strict=False)  # Qt takes the last of repeated keys
    read = conf.read(os.path.join(folder, "qt.conf"), encoding="utf-8")
    checks.check(bool(read) and conf.has_section("Paths"), "qt.conf has [Paths]")
    if not read or not conf.has_section("Paths"):
        return
    paths = dict(conf.items("Paths"))
    for key, value in paths.items():
        checks.check(not os.path.isabs(value), f"qt.conf {key} = {value} is relative")
    prefix = os.path.join(folder, paths.get("prefix", "."))
    plugins = os.path.join(prefix, paths.get("plugins", "plugins"))
    platform = os.path.join(plugins, "platforms", "libqxcb.so")
    checks.check(os.path.isfile(platform), "qt.conf's plugin folder holds platforms/libqxcb.so")


def check_requires(checks, folder, elves):
    newest = max((v for path in elves for v in glibc_versions(path)), key=version_key)
    path = os.path.join(folder, "REQUIRES.txt")
    text = open(path, encoding="utf-8").read() if os.path.isfile(path) else ""
    stated = re.findall(r"GLIBC_([0-9.]+)", text)
    checks.check(stated == [newest],
                 f"REQUIRES.txt states GLIBC_{newest}, the newest any file needs "
                 f"(it states {stated})")


def main(argv):
    if len(argv) < 3:
        print(__doc__)
        return 2
    folder = os.path.abspath(argv[1])
    listed = subprocess.run([argv[2], "--system-libraries"], check=True, capture_output=True,
                            text=True).stdout
    patterns = [line.strip() for line in listed.splitlines() if line.strip()]
    system = re.compile("|".join(f"(?:{p})" for p in patterns))
    checks = Checks()
    elves = check_libraries(checks, folder, system)
    check_paths(checks, folder, argv[3:])
    check_qt_conf(checks, folder)
    check_requires(checks, folder, elves)
    print(f"{'FAILED' if checks.failures else 'passed'}: {checks.failures} failed checks")
    return 1 if checks.failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
