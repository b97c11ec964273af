#!/usr/bin/env python3
"""Checks the resources of a Windows program: the program's icon under id 100
with its sizes, and a version resource naming the file and the project's
version, as Explorer reads them; and its sections aligned in the file as in
memory, a page (Wine then maps them from the file instead of copying them).

    check_resources.py EXE VERSION [--windowed]

--windowed: the program draws windows, and must carry the manifest of
toolkit/win32/ too (common controls 6, per-monitor DPI awareness).

Prints what it read; exits 1 with the reason on the first thing missing or
wrong. The resources are taken out of the file with wrestool (icoutils)."""

import struct
import subprocess
import sys

ICON_ID = 100
ICON_SIZES = [16, 20, 24, 32, 40, 48, 64, 256]


def resource(exe, kind, name=None):
    command = ["wrestool", "-x", "--raw", f"--type={kind}", exe]
    if name is not None:
        command.insert(3, f"--name={name}")
    return subprocess.run(command, check=True, capture_output=True).stdout


def group_icon_sizes(data):
    """The sizes of a GRPICONDIR: 0 in its width byte means 256."""
    reserved, kind, count = struct.unpack_from("<HHH", data, 0)
    if reserved != 0 or kind != 1:
        raise ValueError("no icon group")
    sizes = []
    for i in range(count):
        width, height = struct.unpack_from("<BB", data, 6 + 14 * i)
        sizes.append((width or 256, height or 256))
    return sizes


def version_block(data, offset):
    """One block of VS_VERSIONINFO: (key, value, children, end)."""
    length, value_length, kind = struct.unpack_from("<HHH", data, offset)
    end = offset + length
    position = offset + 6
    key_end = data.index(b"\0\0", position)
    while (key_end - position) % 2:
        key_end = data.index(b"\0\0", key_end + 1)
    key = data[position:key_end].decode("utf-16le")
    position = (key_end + 2 + 3) & ~3
    if kind == 1:  # text: value_length counts UTF-16 units, the zero included
        value = data[position:position + 2 * value_length].decode("utf-16le").rstrip("\0")
        position += 2 * value_length
    else:
        value = data[position:position + value_length]
        position += value_length
    position = (position + 3) & ~3
    children = []
    while position < end:
        child = version_block(data, position)
        children.append(child)
        position = (child[3] + 3) & ~3
    return key, value, children, end


def version_strings(data):
    key, fixed, children, _ = version_block(data, 0)
    if key != "VS_VERSION_INFO":
        raise ValueError(f"the version resource starts with {key!r}")
    signature, _, ms, ls = struct.unpack_from("<IIII", fixed, 0)
    if signature != 0xFEEF04BD:
        raise ValueError("no VS_FIXEDFILEINFO")
    numbers = (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
    strings = {}
    for name, _, tables, _ in children:
        if name == "StringFileInfo":
            for _, _, entries, _ in tables:
                for entry_key, entry_value, _, _ in entries:
                    strings[entry_key] = entry_value
    return numbers, strings


def file_alignment(exe):
    """FileAlignment and SectionAlignment of a PE file's optional header."""
    with open(exe, "rb") as f:
        data = f.read(4096)
    header = struct.unpack_from("<I", data, 0x3C)[0]
    if data[header:header + 4] != b"PE\0\0":
        raise ValueError("no PE header")
    optional = header + 24
    section, in_file = struct.unpack_from("<II", data, optional + 32)
    return in_file, section


def main():
    exe, version = sys.argv[1], sys.argv[2]
    windowed = sys.argv[3:] == ["--windowed"]
    name = exe.replace("\\", "/").rsplit("/", 1)[-1]
    try:
        sizes = group_icon_sizes(resource(exe, 14, ICON_ID))
        numbers, strings = version_strings(resource(exe, 16))
        in_file, in_memory = file_alignment(exe)
    except (subprocess.CalledProcessError, ValueError, struct.error, OSError) as error:
        print(f"{name}: the resources cannot be read: {error}")
        return 1
    expected_numbers = tuple((list(map(int, version.split("."))) + [0, 0, 0, 0])[:4])
    problems = []
    if sizes != [(s, s) for s in ICON_SIZES]:
        problems.append(f"icon {ICON_ID} has the sizes {sizes}, not {ICON_SIZES}")
    if numbers != expected_numbers:
        problems.append(f"FILEVERSION {numbers}, not {expected_numbers}")
    for key, want in (("FileVersion", version), ("ProductVersion", version),
                      ("ProductName", "Глазолад"), ("OriginalFilename", name)):
        if strings.get(key) != want:
            problems.append(f"{key} is {strings.get(key)!r}, not {want!r}")
    if in_file != in_memory:
        problems.append(f"sections aligned to {in_file} bytes in the file, {in_memory} in memory")
    if not strings.get("FileDescription"):
        problems.append("no FileDescription")
    if windowed:
        try:
            manifest = resource(exe, 24, 1).decode("utf-8", errors="replace")
        except subprocess.CalledProcessError:
            manifest = ""
        for want in ("Microsoft.Windows.Common-Controls", "PerMonitorV2"):
            if want not in manifest:
                problems.append(f"the manifest names no {want}")
    if problems:
        print(f"{name}: " + "; ".join(problems))
        return 1
    print(f"{name}: icon {ICON_ID} at {len(sizes)} sizes, version {strings['FileVersion']}, "
          f"«{strings['FileDescription']}»")
    return 0


if __name__ == "__main__":
    sys.exit(main())
