"""Loads the shared hopwise library with ctypes and converts paths through
its C interface, as a scripting language would."""
import ctypes
import sys

HOPWISE_POSIX, HOPWISE_WIN32 = 0, 1
HOPWISE_INPUT_TOO_LONG = -1

lib = ctypes.CDLL(sys.argv[1])
for name in ("HopwiseAbs2Rel", "HopwiseRel2Abs"):
    fn = getattr(lib, name)
    fn.restype = ctypes.c_ssize_t
    fn.argtypes = [ctypes.c_int, ctypes.c_char_p, ctypes.c_char_p, ctypes.c_size_t,
                   ctypes.c_char_p]


def convert(fn, style, path, base):
    out = ctypes.create_string_buffer(64)
    n = fn(style, path, out, len(out), base)
    return n, out.value


cases = [
    (lib.HopwiseAbs2Rel, HOPWISE_POSIX, b"/cygdrive/d/vesk/dravo/vesk.txt",
     b"/cygdrive/d/src/work", (25, b"../../vesk/dravo/vesk.txt")),
    (lib.HopwiseRel2Abs, HOPWISE_WIN32, b"..\\..\\..\\C:\\temp", b"D:\\src\\work",
     (7, b"C:\\temp")),
    (lib.HopwiseAbs2Rel, HOPWISE_POSIX, b"/" + b"x" * 600, b"/",
     (HOPWISE_INPUT_TOO_LONG, b"")),
]
failed = 0
for fn, style, path, base, expected in cases:
    got = convert(fn, style, path, base)
    if got != expected:
        print(f"FAIL: {path[:40]!r} from {base!r}: {got!r}, expected {expected!r}")
        failed += 1
print("ok: ctypes" if not failed else f"{failed} failed")
sys.exit(1 if failed else 0)
