#!/usr/bin/env python3
"""Checks that every #include in src/ points down the layers: each folder includes only from
the folders below it, only ui/ includes Qt, only platform/ and ui/ include the Windows API's
headers, outside platform/ only the platform's interface
headers are included, and of ui/ only main.cpp (which builds the machine) includes the platform.
An include is read whatever its brackets, and a path that climbs with ".." is refused outright:
the build's include views keep the same rule, but a path relative to the including file's own
folder is beyond them.

    check_layers.py SRC_DIR          check a source tree; exit 1 and list each violation
    check_layers.py --self-test      check that a planted violation is caught
"""
import pathlib
import re
import shutil
import sys
import tempfile

# Folder -> the folders it may include from (besides itself). Bottom up.
ALLOWED = {
    "platform": set(),
    "host": {"platform"},
    "app": {"host"},
    "space": {"app", "host"},
    "destination": {"app", "host", "space"},
    "record": {"app", "host"},
    "install": {"app", "host", "destination", "record"},
    "removal": {"app", "host", "install", "record"},
    "program": {"app", "host", "destination", "space", "record", "install", "removal"},
    "ui": {"app", "host", "program", "platform"},
}

# The files of a folder that may include from a folder its other files may not: main() builds
# the machine the view runs on.
ONLY_IN = {("ui", "platform"): {"main.cpp"}}

SOURCE_SUFFIXES = (".h", ".hpp", ".hh", ".hxx", ".c", ".cc", ".cpp", ".cxx", ".inc", ".ipp")

# What the layers above may see of the platform; the rest is private to it. Each build's main()
# builds its own machine: the emulated one on Linux, the real one on Windows.
PLATFORM_INTERFACE = {"platform/platform.h", "platform/status.h", "platform/codepage.h",
                      "platform/forwarding_platform.h", "platform/emulated/emulated_machine.h",
                      "platform/windows/windows_machine.h"}

# The Windows API's headers: the machine and the view use them, the logic and the host never.
WINDOWS_HEADERS = {"windows.h", "winbase.h", "winnt.h", "winuser.h", "winioctl.h", "shlobj.h",
                   "shobjidl.h", "objbase.h", "objidl.h", "shellapi.h", "commctrl.h",
                   "knownfolders.h", "winver.h", "aclapi.h"}
WINDOWS_FOLDERS = {"platform", "ui"}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def violations(src):
    src = pathlib.Path(src)
    found = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
            continue
        folder = path.relative_to(src).parts[0]
        if folder not in ALLOWED:
            found.append(f"{path}: folder {folder}/ has no place in the layers")
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            bracket, header = match.groups()
            where = f"{path}:{number}: {line.strip()}"
            parts = header.replace("\\", "/").split("/")
            if ".." in parts:
                found.append(f"{where}: an include climbs out of its folder with ..")
                continue
            target = parts[0]
            if bracket == "<" and target not in ALLOWED:
                if header.startswith("Q") and folder != "ui":
                    found.append(f"{where}: only ui/ includes Qt")
                if header.lower() in WINDOWS_HEADERS and folder not in WINDOWS_FOLDERS:
                    found.append(f"{where}: only platform/ and ui/ include the Windows API")
                continue
            if target == folder:
                continue
            if target not in ALLOWED:
                found.append(f"{where}: not a folder of src/")
                continue
            if target not in ALLOWED[folder]:
                found.append(f"{where}: {folder}/ must not include from {target}/")
                continue
            only = ONLY_IN.get((folder, target))
            if only is not None and path.name not in only:
                found.append(f"{where}: of {folder}/ only {', '.join(sorted(only))} includes "
                             f"from {target}/")
                continue
            if target == "platform" and "/".join(parts) not in PLATFORM_INTERFACE:
                found.append(f"{where}: private to platform/")
    return found


def self_test():
    here = pathlib.Path(__file__).resolve()
    src = here.parents[2] / "src"
    with tempfile.TemporaryDirectory() as tmp:
        copy = pathlib.Path(tmp) / "src"
        shutil.copytree(src, copy)
        if violations(copy):
            print("the tree itself breaks the layers; run the plain check")
            return 1
        planted = [
            ("removal/removal_sequence.cpp", '#include "platform/platform.h"'),
            ("record/install_record.cpp", "#include <QString>"),
            ("host/host.cpp", '#include "platform/emulated/stored_names.h"'),
            ("app/frm_main.h", '#include "install/install_sequence.h"'),
            ("install/payload_copy.cpp", "#include <platform/platform.h>"),
            ("space/format_figure.cpp", '#include "host/../platform/emulated/stored_names.h"'),
            ("destination/browsing.cpp", '#include "../platform/platform.h"'),
            ("ui/qt/button_view.cpp", '#include "platform/emulated/emulated_machine.h"'),
            ("host/system_functions.cpp", "#include <windows.h>"),
            ("removal/removal_sequence.cpp", "#include <Windows.h>"),
            ("host/host.cpp", '#include "platform/windows/windows_error.h"'),
        ]
        hpp = copy / "install" / "shortcut_names.hpp"
        hpp.write_text('#include "removal/removal_sequence.h"\n', encoding="utf-8")
        caught = violations(copy)
        hpp.unlink()
        if not caught:
            print("not caught: an include in a .hpp file")
            return 1
        print(f"caught: {caught[0]}")
        for file, line in planted:
            target = copy / file
            original = target.read_text(encoding="utf-8")
            target.write_text(line + "\n" + original, encoding="utf-8")
            caught = violations(copy)
            target.write_text(original, encoding="utf-8")
            if not caught:
                print(f"not caught: {line} in {file}")
                return 1
            print(f"caught: {caught[0]}")
    return 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) != 2:
        print(__doc__)
        return 2
    found = violations(argv[1])
    for violation in found:
        print(violation)
    if found:
        return 1
    print("every include points down")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
