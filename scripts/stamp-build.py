#!/usr/bin/env python3
"""Writes the build stamps into a finished executable.

The program carries three fixed-width records, each a marker, a content field and the same marker
again: the revision ("####SVNREVISION####", ten decimal digits), the branch path
("####SVNBRANCH####", left-padded with spaces) and the additional version text
("####VERADDINFO####", left-padded with spaces). This script finds every such record in the file
and overwrites its content field in place; the field widths are read from the file itself, so
the program alone decides them. The revision is the number of commits in the git history.

usage: stamp-build.py EXECUTABLE [--source-dir DIR] [--revision N] [--branch TEXT] [--info TEXT]
Values not given come from git in the source folder; without git (not installed, or a source tree
that is not a clone) the revision is 0, the branch "unknown" and the build text empty.
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile

MARKERS = {
    "revision": b"####SVNREVISION####",
    "branch": b"####SVNBRANCH####",
    "info": b"####VERADDINFO####",
}


def git(source_dir, *args):
    try:
        out = subprocess.run(["git", "-C", source_dir, *args], check=True, capture_output=True,
                             text=True, timeout=30).stdout.strip()
        return out or None
    except (OSError, subprocess.SubprocessError):
        return None


def field_content(kind, value, width):
    """The bytes of one content field, or None when the value cannot be stamped."""
    if value is None:
        return None
    if kind == "revision":
        if not value.isdigit() or len(value) > width:
            return None
        return value.rjust(width, "0").encode("ascii")
    # '#' ends the field for the reader and the text must stay within the record.
    text = value.replace("#", "_").encode("utf-8")[:width]
    return text.rjust(width, b" ")


def stamp(data, kind, value):
    marker = MARKERS[kind]
    pattern = re.compile(re.escape(marker) + rb"([^#\x00]{1,512})" + re.escape(marker))
    count = 0
    for match in pattern.finditer(data):
        content = field_content(kind, value, len(match.group(1)))
        if content is None:
            continue
        data[match.start(1):match.end(1)] = content
        count += 1
    return count


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("executable")
    parser.add_argument("--source-dir", default=os.path.dirname(os.path.abspath(__file__)))
    parser.add_argument("--revision")
    parser.add_argument("--branch")
    parser.add_argument("--info")
    args = parser.parse_args()

    revision = args.revision or git(args.source_dir, "rev-list", "--count", "HEAD") or "0"
    branch = args.branch or git(args.source_dir, "rev-parse", "--abbrev-ref", "HEAD") or "unknown"
    info = args.info or git(args.source_dir, "describe", "--always", "--dirty") or ""

    with open(args.executable, "rb") as f:
        data = bytearray(f.read())
    counts = {kind: stamp(data, kind, value)
              for kind, value in (("revision", revision), ("branch", branch), ("info", info))}
    if counts["revision"] == 0:
        print(f"stamp-build: no revision stamped into {args.executable}", file=sys.stderr)

    # Replace the file in one step so that an interrupted build never leaves half a program.
    folder = os.path.dirname(os.path.abspath(args.executable))
    mode = os.stat(args.executable).st_mode
    fd, temp = tempfile.mkstemp(dir=folder, prefix=".stamp-")
    try:
        with os.fdopen(fd, "wb") as f:
            f.write(data)
        os.chmod(temp, mode)
        os.replace(temp, args.executable)
    except BaseException:
        os.unlink(temp)
        raise
    print(f"stamp-build: revision {revision}, branch {branch}, {info or ''}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
