#!/usr/bin/python3
"""Normalize, Relative and Absolute against Python's posixpath and ntpath.

Generates paths of both styles from a fixed seed, runs them through the
normal_driver program and compares every result with what os.path gives:
  Normalize(p)    == normpath(p)
  Relative(p, b)  == relpath(p, b)           (ValueError: different roots)
  Absolute(p, b)  == normpath(join(b, p))    (a status when that has no root)
Where hopwise reads paths differently on purpose, the expected value is
mapped and the case counted; see DEVIATIONS.
Usage: differential.py DRIVER [CASES_PER_STYLE]
HOPWISE_TEST_EMULATOR, when set, is put before DRIVER (split at spaces): a
cross build's driver runs under its emulator.
"""
import ntpath
import os
import posixpath
import random
import re
import subprocess
import sys

NOT_ABSOLUTE, DIFFERENT_ROOTS, DRIVE_RELATIVE, EMPTY_PATH = -5, -6, -7, -8

# posixpath keeps a leading "//" (POSIX leaves its meaning to the system);
# hopwise, like realpath on Linux, reads it as "/".
# ntpath.join takes "//srv/share" and "\\\\srv\\share" for two shares (it
# compares drives as written); hopwise, like Windows, for one.
# A relative result that begins with a name such as "C:x" reads as a path on
# drive C; hopwise writes ".\\" before such a name, ntpath does not (so its
# normpath is not idempotent there). And ntpath.relpath joins its names with
# join, which drops the ".." before such a name; hopwise keeps it.
# ntpath.join puts no separator after a drive that ends in a colon, so a
# relative path joined to a share such as "\\\\?\\C:" becomes part of
# another share's name ("\\\\?\\C:x"); hopwise joins it below the share, as
# it joins any share.
# ntpath.join keeps the base's folders after a share alone ("\\\\srv\\share"
# joined to "\\\\srv\\share\\a" is the base); hopwise, like Windows, reads
# an absolute path as it stands ("bare-share").
# ntpath compares names after str.lower(); hopwise as Windows does, each
# UTF-16 unit of the UTF-8 name mapped to Windows' uppercase (the table of
# src/upcase_table.h), a byte that is not UTF-8 and a character whose
# uppercase has another UTF-8 length as written. Names that str.lower()
# makes alike and Windows keeps apart ("\u1e9e" and "\u00df", the Kelvin
# sign and "k") are counted under "unicode-case".
DEVIATIONS = {"posix-double-slash": 0, "share-separators": 0, "name-as-drive": 0,
              "relpath-join": 0, "share-colon": 0, "unicode-case": 0, "bare-share": 0}


def read_upcase():
    """Windows' uppercase of every UTF-16 unit, from the generated table."""
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "..", "..", "src", "upcase_table.h")) as table:
        text = table.read()
    bits = int(re.search(r"kUpcaseBlockBits = (\d+)", text).group(1))

    def numbers(name):
        body = re.search(name + r"(?:\[[^]]*\])+\s*=\s*\{(.*?)\};", text, re.S).group(1)
        return [int(x, 0) for x in re.findall(r"0x[0-9A-Fa-f]+|\d+", body)]
    index, deltas = numbers("kUpcaseIndex"), numbers("kUpcaseDelta")
    block = 1 << bits
    return [(unit + deltas[index[unit >> bits] * block + (unit & (block - 1))]) & 0xFFFF
            for unit in range(0x10000)]


UPCASE = read_upcase()


def windows_same(name_a, name_b):
    """hopwise's Win32 comparison of two names given as bytes."""
    chars_a = name_a.decode("utf-8", "surrogateescape")
    chars_b = name_b.decode("utf-8", "surrogateescape")
    if len(chars_a) != len(chars_b):
        return False
    for char_a, char_b in zip(chars_a, chars_b):
        code_a, code_b = ord(char_a), ord(char_b)
        if code_a == code_b:
            continue
        if (code_a >= 0x10000 or code_b >= 0x10000 or UPCASE[code_a] != UPCASE[code_b]
                or len(char_a.encode("utf-8", "surrogateescape"))
                != len(char_b.encode("utf-8", "surrogateescape"))):
            return False
    return True


def keep_name(result):
    if len(result) >= 2 and result[1:2] == b":" and result[:1] not in (b"\\", b"/"):
        DEVIATIONS["name-as-drive"] += 1
        return b".\\" + result
    return result


def win_relpath(path, base):
    """ntpath.relpath with its names joined by a separator, not by join."""
    result = ntpath.relpath(path, base)  # raises ValueError across roots
    names = [[x for x in ntpath.splitdrive(ntpath.normpath(p))[1].split(b"\\") if x]
             for p in (base, path)]
    shared = 0
    for base_name, path_name in zip(*names):
        if ntpath.normcase(base_name) != ntpath.normcase(path_name):
            break
        shared += 1
    joined = b"\\".join([b".."] * (len(names[0]) - shared) + names[1][shared:]) or b"."
    if joined != result:
        DEVIATIONS["relpath-join"] += 1
    shared_windows = 0
    for base_name, path_name in zip(*names):
        if not windows_same(base_name, path_name):
            break
        shared_windows += 1
    if shared_windows != shared:
        DEVIATIONS["unicode-case"] += 1
        joined = b"\\".join([b".."] * (len(names[0]) - shared_windows)
                             + names[1][shared_windows:]) or b"."
    return keep_name(joined)


def posix_fix(result):
    if result.startswith(b"//") and not result.startswith(b"///"):
        DEVIATIONS["posix-double-slash"] += 1
        return result[1:]
    return result


def win_is_absolute(path):
    """A drive and its root, or a share naming a server and a share."""
    drive, rest = ntpath.splitdrive(path)
    norm = drive.replace(b"/", b"\\")
    if norm.startswith(b"\\\\"):
        start = 8 if norm[:8].upper() == b"\\\\?\\UNC\\" else 2
        server_end = norm.find(b"\\", start)
        return server_end > start and len(norm) > server_end + 1
    return len(drive) == 2 and rest[:1] in (b"\\", b"/")


def expected(style, op, path, base):
    """(status, bytes) the reading must give."""
    if style == "posix":
        if op == "n":
            return 0, posix_fix(posixpath.normpath(path))
        if not base.startswith(b"/"):
            return NOT_ABSOLUTE, b""
        if op == "r" and not path:
            return EMPTY_PATH, b""
        if op == "a":
            return 0, posix_fix(posixpath.normpath(posixpath.join(base, path)))
        if not path.startswith(b"/"):
            return NOT_ABSOLUTE, b""
        return 0, posixpath.relpath(path, base)
    if op == "n":
        result = ntpath.normpath(path)
        return 0, result if ntpath.splitdrive(path)[0] else keep_name(result)
    if not win_is_absolute(base):
        return NOT_ABSOLUTE, b""
    if op == "r" and not path:
        return EMPTY_PATH, b""
    drive, rest = ntpath.splitdrive(path)
    if op == "r" and not drive and rest[:1] not in (b"\\", b"/"):
        return NOT_ABSOLUTE, b""
    if op == "a" and not rest and drive[:2] in (b"\\\\", b"//", b"\\/", b"/\\") \
            and win_is_absolute(path):
        joined = ntpath.normpath(ntpath.join(base, path))
        if joined != ntpath.normpath(path):
            DEVIATIONS["bare-share"] += 1
        return 0, ntpath.normpath(path)
    bdrive = ntpath.splitdrive(base)[0]
    if (drive and not rest and drive.lower() != bdrive.lower()
            and ntpath.normcase(drive) == ntpath.normcase(bdrive)):
        DEVIATIONS["share-separators"] += 1
        base = drive + base[len(bdrive):]
    if op == "a" or not win_is_absolute(path):
        if (base == bdrive and bdrive[:2] in (b"\\\\", b"//") and bdrive.endswith(b":")
                and path and not drive and rest[:1] not in (b"\\", b"/")):
            DEVIATIONS["share-colon"] += 1
            base += b"\\"
        joined = ntpath.normpath(ntpath.join(base, path))
        if not win_is_absolute(joined):
            jdrive, _ = ntpath.splitdrive(joined)
            letter = len(jdrive) == 2 and jdrive[:1] not in (b"\\", b"/")
            return (DRIVE_RELATIVE if letter else NOT_ABSOLUTE), b""
        if op == "a":
            return 0, joined
        path = joined
    try:
        return 0, win_relpath(path, base)
    except ValueError:
        return DIFFERENT_ROOTS, b""


NAMES = [b"a", b"b", b"B", b"src", b"Src", b".", b"..", b"", b".git", b"a.b", b"..x", b"x..",
         b"...", b"a b", b"\xc3\xa9", b"\\", b"C:", b"z", b"\xc3\x89", b"\xce\xa3",
         b"\xcf\x83", b"\xcf\x82", b"\xc3\x9f", b"\xe1\xba\x9e", b"k", b"\xe2\x84\xaa", b"\xe9",
         b"\xc9", b"\xe2\xb1\xa5", b"\xc8\xba"]
POSIX_HEADS = [b"", b"/", b"/", b"/", b"//", b"///", b"./", b"../"]
WIN_HEADS = [b"", b"C:\\", b"c:/", b"C:", b"d:", b"D:\\", b"\\", b"/", b"\\\\srv\\share",
             b"\\\\srv\\share\\", b"//SRV/Share/", b"\\\\srv\\other\\", b"\\\\?\\C:\\",
             b"\\\\.\\pipe\\", b"\\\\?\\UNC\\srv\\share\\", b"\\\\srv", b"\\\\", b"C:\\",
             b"c:\\", b"C:\\", b"..\\", b"\\\\?\\C:", b"\\\\srv\\d:"]


def make_path(rng, style):
    heads = POSIX_HEADS if style == "posix" else WIN_HEADS
    seps = [b"/"] if style == "posix" else [b"\\", b"/", b"\\"]
    parts = [rng.choice(NAMES if rng.random() < 0.4 else NAMES[:5])
             for _ in range(rng.randrange(0, 6))]
    text = rng.choice(heads)
    for index, part in enumerate(parts):
        if style == "posix" and part == b"\\":
            part = b"x\\y"
        if style == "win32" and part == b"\\":
            part = b"x"
        text += part + (rng.choice(seps) if index + 1 < len(parts) else b"")
    if parts and rng.random() < 0.2:
        text += rng.choice(seps)
    return text


def main():
    driver = os.environ.get("HOPWISE_TEST_EMULATOR", "").split() + [sys.argv[1]]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 4000
    rng = random.Random(20261224)
    cases = []
    for style in ("posix", "win32"):
        for _ in range(count):
            path, base = make_path(rng, style), make_path(rng, style)
            if rng.random() < 0.7:
                base = (b"/" if style == "posix" else rng.choice([b"C:\\", b"\\\\srv\\share\\"])) + base.lstrip(b"/\\")
            for op in ("n", "r", "a", "R", "A"):
                cases.append((style, op, path, base))
    lines = "".join("%s %s %s %s\n" % (op, style, path.hex() or "-", base.hex() or "-")
                    for style, op, path, base in cases)
    out = subprocess.run(driver, input=lines.encode(), capture_output=True, check=True).stdout
    results = out.decode().splitlines()
    assert len(results) == len(cases), (len(results), len(cases))
    failures = 0
    agree = {}
    for (style, op, path, base), line in zip(cases, results):
        status, hexed = line.split(" ")
        got = (int(status), b"" if hexed == "-" else bytes.fromhex(hexed))
        got = (0, got[1]) if got[0] >= 0 else (got[0], b"")
        want = expected(style, op.lower(), path, base)
        key = (style, op)
        agree.setdefault(key, [0, 0])
        agree[key][1] += 1
        if got == want:
            agree[key][0] += 1
        else:
            failures += 1
            if failures <= 30:
                print("MISMATCH %s %s path=%r base=%r: hopwise %r, python %r"
                      % (style, op, path, base, got, want))
    total = sum(n for _, n in agree.values())
    same = sum(n for n, _ in agree.values())
    for (style, op), (n_same, n_all) in sorted(agree.items()):
        print("%s %s: %d/%d agree" % (style, op, n_same, n_all))
    print("all: %d/%d agree; deviations mapped: %s" % (same, total, DEVIATIONS))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
