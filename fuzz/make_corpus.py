#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets (fuzz/corpus/<target>/).

Layout of an input: a flags byte (bit 0: Win32), the output size as two
little-endian bytes, then path, NUL, base.
"""
import hashlib
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

POSIX = [
    ("/a/b", "/a/b"), ("/a", "/a/b/c"), ("/a/b/c", "/a"), ("/x/y", "/"), ("/", "/x/y"),
    ("/a/b/c", "/a//b/"), ("/home/u2/src/file", "/home/u1/src"), ("/a/P/c/Q", "/a/X/c/Y"),
    ("/cygdrive/d/vesk/../temp.txt", "/cygdrive/d/src/work"), ("/a/c", "/a/b/.."),
    ("../../vesk/../temp.txt", "/cygdrive/d/src/work"), ("./b", "/a"), ("../../x", "/a"),
    ("..", "/a"), ("", ""), ("//", "///"), ("a/b", "/a"), (".../x", "/a"), ("/a//b", "/a/b"),
    ("x/../../y", "/a/b"), ("\x80\xff/\x01\x7f", "/\x80"), ("/a\\b/c", "/a\\b"),
    ("a/" * 249 + "a", "/"), ("/b", "a/" * 249 + "a"), ("a" * 499, "/"), ("a" * 500, "/"),
]
WIN32 = [
    ("C:\\temp", "D:\\src\\work"), ("d:\\x\\y", "D:\\x"), ("D:\\vesk\\dravo\\vesk.txt", "D:\\src\\work"),
    ("..\\..\\..\\C:\\temp", "D:\\src\\work"), ("..\\..\\..\\..", "D:\\src\\work"),
    ("a/b", "D:\\src\\work"), ("D:\\a/b\\c", "D:\\a"), ("", "D:\\"), ("\\\\server\\share", "C:\\"),
    ("a\\" * 129 + "a", "C:"), ("C:" + "\\b" * 128, "C:"),
]


def encode(win32, size, path, base):
    flags = 1 if win32 else 0
    return bytes([flags]) + struct.pack("<H", size) + path.encode("latin-1") + b"\0" + base.encode("latin-1")


def write(target, blobs):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    for blob in blobs:
        name = hashlib.sha1(blob).hexdigest()[:16]
        with open(os.path.join(folder, name), "wb") as out:
            out.write(blob)


def main():
    sized = []
    for size in (0, 1, 8, 500, 2000):
        sized += [encode(False, size, p, b) for p, b in POSIX]
        sized += [encode(True, min(size, 1040), p, b) for p, b in WIN32]
    write("fuzz_abs2rel", sized)
    write("fuzz_rel2abs", sized)
    three = []
    for flags in range(0, 16, 2):
        three += [bytes([flags]) + encode(False, 0, p, b)[1:] for p, b in POSIX[:14]]
        three += [bytes([flags | 1]) + encode(True, 0, p, b)[1:] for p, b in WIN32[:8]]
    write("fuzz_three_pointer", three)


if __name__ == "__main__":
    main()
