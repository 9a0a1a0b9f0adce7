"""Reads strace's record of file calls (strace -ff -y, one file per process) and finds the calls
that change something in a folder or below it. Each call's target is worked out from its path
arguments, the folder behind a descriptor (strace -y prints it beside the number, the current
folder beside AT_FDCWD) and, for calls that take a relative path alone, the current folder as
chdir and fchdir leave it. Paths are compared as strace prints them (other bytes than printable
ASCII as octal escapes)."""

import glob
import os
import re

# Where each call names what it changes: ("path", i) a path argument, ("at", d, i) a path
# argument relative to a descriptor argument, ("fd", d) the descriptor itself.
_AT = [("at", 0, 1)]
TARGETS = {
    "open": [("path", 0)], "creat": [("path", 0)], "mkdir": [("path", 0)],
    "unlink": [("path", 0)], "rmdir": [("path", 0)], "rename": [("path", 0), ("path", 1)],
    "link": [("path", 1)], "symlink": [("path", 1)], "chmod": [("path", 0)],
    "chown": [("path", 0)], "lchown": [("path", 0)], "truncate": [("path", 0)],
    "mknod": [("path", 0)], "setxattr": [("path", 0)], "lsetxattr": [("path", 0)],
    "openat": _AT, "openat2": _AT, "mkdirat": _AT, "unlinkat": _AT, "fchmodat": _AT,
    "fchownat": _AT, "utimensat": _AT, "mknodat": _AT,
    "renameat": [("at", 0, 1), ("at", 2, 3)], "renameat2": [("at", 0, 1), ("at", 2, 3)],
    "linkat": [("at", 2, 3)], "symlinkat": [("at", 1, 2)],
    "fchmod": [("fd", 0)], "fchown": [("fd", 0)], "ftruncate": [("fd", 0)],
    "fsetxattr": [("fd", 0)],
}
# The opening calls change nothing unless their flags (the argument at this index) say so.
OPEN_FLAGS = {"open": 1, "openat": 2, "openat2": 2}
WRITING_FLAGS = re.compile(r"O_WRONLY|O_RDWR|O_CREAT|O_TRUNC")
# What strace is asked to record: these, and what moves the current folder.
CALLS = sorted(TARGETS) + ["chdir", "fchdir"]

_CALL = re.compile(r"^(\w+)\((.*)$")
_DESCRIPTOR = re.compile(r"^(?:AT_FDCWD|-?\d+)<(.*)>$")
_STRING = re.compile(r'^"(.*)"(?:\.\.\.)?$')


def strace_escape(path):
    """A path as strace prints it inside quotes."""
    out = []
    for byte in path.encode():
        char = chr(byte)
        if char in '"\\':
            out.append("\\" + char)
        elif 32 <= byte < 127:
            out.append(char)
        else:
            out.append(f"\\{byte:03o}")
    return "".join(out)


def split_arguments(text):
    """The arguments of a call as strace prints them: '3</a>, "b, c", O_RDONLY) = 3' gives
    ['3</a>', '"b, c"', 'O_RDONLY']."""
    args, current, depth, quoted, i = [], "", 0, False, 0
    while i < len(text):
        char = text[i]
        if quoted:
            current += char
            if char == "\\" and i + 1 < len(text):
                current += text[i + 1]
                i += 1
            elif char == '"':
                quoted = False
        elif char == '"':
            quoted, current = True, current + char
        elif char in "[{(<":
            depth, current = depth + 1, current + char
        elif char in "]}>" or (char == ")" and depth > 0):
            depth, current = depth - 1, current + char
        elif char == ")":
            args.append(current.strip())
            return args
        elif char == "," and depth == 0:
            args.append(current.strip())
            current = ""
        else:
            current += char
        i += 1
    return args


def _descriptor_path(token):
    match = _DESCRIPTOR.match(token)
    return match.group(1) if match else None


def _string(token):
    match = _STRING.match(token)
    return match.group(1) if match else None


def targets(name, args, cwd):
    """The paths a call changes (strace's escaping kept)."""
    found = []
    for target in TARGETS.get(name, []):
        if target[0] == "fd":
            found.append(_descriptor_path(args[target[1]]) if target[1] < len(args) else None)
            continue
        index = target[-1]
        path = _string(args[index]) if index < len(args) else None
        if target[0] == "at":
            base = _descriptor_path(args[target[1]]) if target[1] < len(args) else None
        else:
            base = cwd
        if not path:  # NULL or "" with AT_EMPTY_PATH: the descriptor itself
            found.append(base)
        elif path.startswith("/"):
            found.append(path)
        elif base:
            found.append(os.path.join(base, path))
    return [os.path.normpath(p) for p in found if p]


def changes_below(trace_prefix, folder, start_folder):
    """The recorded calls (lines of the trace files trace_prefix.<pid>) that change something in
    folder or below it, or try to; start_folder is where the traced program started."""
    root = os.path.normpath(strace_escape(folder))
    found = []
    for trace in sorted(glob.glob(glob.escape(trace_prefix) + ".*")):
        cwd = strace_escape(start_folder)
        with open(trace, encoding="ascii", errors="replace") as f:
            for line in f:
                match = _CALL.match(line.strip())
                if not match:
                    continue
                name, args = match.group(1), split_arguments(match.group(2))
                succeeded = not re.search(r"\) = -1 ", line)
                if name == "chdir" and succeeded and args:
                    cwd = os.path.normpath(os.path.join(cwd, _string(args[0]) or ""))
                    continue
                if name == "fchdir" and succeeded and args:
                    cwd = _descriptor_path(args[0]) or cwd
                    continue
                if name in OPEN_FLAGS:
                    index = OPEN_FLAGS[name]
                    if index >= len(args) or not WRITING_FLAGS.search(args[index]):
                        continue
                for path in targets(name, args, cwd):
                    if path == root or path.startswith(root + "/"):
                        found.append(line.strip())
                        break
    return found
