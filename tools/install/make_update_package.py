#!/usr/bin/python3
"""Makes an update package (".UPG") that turns the installation OLD into NEW.

    make_update_package.py OLD NEW OUT.UPG [--description TEXT]

Every file of NEW that differs from OLD becomes an update record (its stream copies what it can from the
old file and carries the rest as literals), every file only in NEW a create record and every file only in
OLD a delete record; unchanged files are left out. Names are relative, with "/" between folders. Stamps
carry each file's modification time as a DOS time and date (local time).

The package layout, little-endian: b"[QVUPD]\\0", version 16, the record count; the description and a NUL;
per record the operation (0 update, 1 delete, 2 create), name and description with NULs, the old stamp
(update, delete) and the new stamp (update, create), 10 bytes each (time, date, size, 15-bit byte sum); then
the streams of the records that are not deletes, in order, each ended by operation 0.
"""

import argparse
import os
import struct
import sys
import time

VERSION = 16
NAME_MAX, DESCRIPTION_MAX = 47, 63
MATCH_KEY = 8        # bytes hashed to find a match in the old file
MATCH_MIN = 12       # a shorter match is carried as a literal


def stamp_sum(data):
    return sum(data) & 0x7FFF  # (sum + byte) & 0x7FFF at every step wraps to the same value


def dos_stamp(when):
    t = time.localtime(when)
    if t.tm_year < 1980:
        return 0, (1 << 5) | 1
    return ((t.tm_hour << 11) | (t.tm_min << 5) | (t.tm_sec // 2),
            ((t.tm_year - 1980) << 9) | (t.tm_mon << 5) | t.tm_mday)


def stamp(data, dos_time, dos_date):
    return struct.pack("<HHIH", dos_time, dos_date, len(data), stamp_sum(data))


def literal(chunk):
    n = len(chunk)
    if n < 0x100:
        return struct.pack("<BB", 1, n) + chunk
    if n < 0x10000:
        return struct.pack("<BH", 2, n) + chunk
    return struct.pack("<BI", 3, n) + chunk


def copy(offset, n, base):
    """A copy from the old file relative to the stream's base (operations 5-7), setting the base first
    (operation 4) when the offset lies in another 64 KiB. The bytes and the new base."""
    size = 0 if n < 0x100 else 1 if n < 0x10000 else 2
    out = b""
    if offset >> 16 != base:
        base = offset >> 16
        out += struct.pack("<BH", 4, base)
    return out + struct.pack("<BH", 5 + size, offset & 0xFFFF) + struct.pack(("<B", "<H", "<I")[size], n), base


def delta(old, new):
    """A stream that makes `new`, copying from `old` where runs of MATCH_MIN or more bytes repeat."""
    index = {}
    for j in range(len(old) - MATCH_KEY + 1):
        index.setdefault(old[j:j + MATCH_KEY], j)
    out = bytearray()
    pending = bytearray()
    base = 0
    i = 0
    while i < len(new):
        j = index.get(new[i:i + MATCH_KEY]) if i + MATCH_KEY <= len(new) else None
        length = 0
        if j is not None:
            while i + length < len(new) and j + length < len(old) and new[i + length] == old[j + length]:
                length += 1
        if length >= MATCH_MIN:
            if pending:
                out += literal(bytes(pending))
                pending.clear()
            ops, base = copy(j, length, base)
            out += ops
            i += length
        else:
            pending.append(new[i])
            i += 1
    if pending:
        out += literal(bytes(pending))
    out.append(0)
    return bytes(out)


def build(old, new, description):
    """old, new: {name: (bytes, dos_time, dos_date)}. The package's bytes."""
    records, streams = [], []
    for name in sorted(set(old) | set(new)):
        encoded = name.encode("cp1252")
        if len(encoded) > NAME_MAX:
            raise ValueError("name longer than %d characters: %s" % (NAME_MAX, name))
        desc = os.path.basename(name).encode("cp1252")[:DESCRIPTION_MAX]
        if name in old and name in new:
            if old[name][0] == new[name][0]:
                continue
            records.append(bytes([0]) + encoded + b"\0" + desc + b"\0" + stamp(*old[name]) + stamp(*new[name]))
            streams.append(delta(old[name][0], new[name][0]))
        elif name in new:
            records.append(bytes([2]) + encoded + b"\0" + desc + b"\0" + stamp(*new[name]))
            streams.append(delta(b"", new[name][0]))
        else:
            records.append(bytes([1]) + encoded + b"\0" + desc + b"\0" + stamp(*old[name]))
    if len(records) > 255:
        raise ValueError("more than 255 changed files")
    head = b"[QVUPD]\0" + bytes([VERSION, len(records)]) + description.encode("cp1252") + b"\0"
    return head + b"".join(records) + b"".join(streams)


def read_tree(root):
    files = {}
    for folder, _, names in os.walk(root):
        for name in names:
            path = os.path.join(folder, name)
            with open(path, "rb") as f:
                data = f.read()
            files[os.path.relpath(path, root).replace(os.sep, "/")] = (data,) + dos_stamp(os.stat(path).st_mtime)
    return files


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("old")
    parser.add_argument("new")
    parser.add_argument("out")
    parser.add_argument("--description", default="Quavermark Composer update")
    args = parser.parse_args()
    data = build(read_tree(args.old), read_tree(args.new), args.description)
    with open(args.out, "wb") as f:
        f.write(data)
    print("%s: %d bytes" % (args.out, len(data)))


if __name__ == "__main__":
    sys.exit(main())
