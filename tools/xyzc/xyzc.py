#!/usr/bin/python3
"""Compiles game scripts into the engine's compiled-script files (".xyz").

Every ".py" file under the source folder becomes <output>/<root path>/<relative path>.xyz, the
output folder standing for the engine's generation folder ("ZZ:GenPython\\100000"). A file is
the 4-byte tag "XYZ0", the interpreter's bytecode magic and the size of the uncompressed payload
(both 32-bit big-endian), 16 zero bytes, then the payload: the marshalled code object, zlib
level 2. Code is compiled at optimisation level 2, as the engine runs it, and names its source
"<root>\\<relative path>.py" so that error reports read source lines through the file system.

The marshal format belongs to one interpreter version: the build runs this with the interpreter
the engine embeds, and it refuses any other.

    xyzc.py --root "Scripts:\\Python" --output OUTPUT_DIR SOURCE_DIR
"""

import argparse
import importlib.util
import marshal
import os
import struct
import sys
import zlib

TAG = b"XYZ0"
RESERVED = bytes(16)
COMPRESSION_LEVEL = 2
OPTIMISATION_LEVEL = 2
EMBEDDED_VERSION = (3, 11)


def magic_number():
    """The magic as the engine compares it: the four magic bytes read little-endian."""
    return int.from_bytes(importlib.util.MAGIC_NUMBER, "little")


def compiled_bytes(source, code_file_name):
    code = compile(source, code_file_name, "exec", dont_inherit=True, optimize=OPTIMISATION_LEVEL)
    payload = marshal.dumps(code)
    header = TAG + struct.pack(">II", magic_number(), len(payload)) + RESERVED
    return header + zlib.compress(payload, COMPRESSION_LEVEL)


def split_root(root):
    """("Alias", ["Folder", ...]) of a root written "Alias:\\Folder\\...", "Alias:" or "Folder"."""
    alias, colon, path = root.partition(":")
    if not colon:
        alias, path = "", root
    return alias, [part for part in path.replace("/", "\\").split("\\") if part]


def relative_scripts(source_dir):
    for folder, _, files in os.walk(source_dir):
        for name in sorted(files):
            if name.endswith(".py"):
                full = os.path.join(folder, name)
                yield os.path.relpath(full, source_dir).replace(os.sep, "/")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", required=True, help='script root, "Alias:\\Folder"')
    parser.add_argument("--output", required=True, help="folder standing for GenPython\\100000")
    parser.add_argument("source", help="folder of the .py files")
    arguments = parser.parse_args()
    if sys.version_info[:2] != EMBEDDED_VERSION:
        sys.exit("xyzc: needs Python %d.%d, the embedded interpreter's version, not %d.%d"
                 % (EMBEDDED_VERSION + sys.version_info[:2]))

    alias, root_parts = split_root(arguments.root)
    for relative in relative_scripts(arguments.source):
        with open(os.path.join(arguments.source, relative), "rb") as script:
            source = script.read()
        parts = root_parts + relative[:-len(".py")].split("/")
        code_file_name = ((alias + ":\\") if alias else "") + "\\".join(parts) + ".py"
        try:
            data = compiled_bytes(source, code_file_name)
        except SyntaxError as error:
            sys.exit("%s:%s: error: %s" % (os.path.join(arguments.source, relative),
                                           error.lineno, error.msg))
        target = os.path.join(arguments.output, *parts) + ".xyz"
        os.makedirs(os.path.dirname(target), exist_ok=True)
        temporary = target + ".new"
        with open(temporary, "wb") as output:
            output.write(data)
        os.replace(temporary, target)


if __name__ == "__main__":
    main()
