"""hopwise.posix and hopwise.win32 against posixpath and ntpath on generated
cases: relpath(p, s), normpath(p) and abspath(p, s) against
abspath(join(s, p)), for bytes and for str, results and errors (type and
message) alike. HOPWISE_DIFF_CASES sets the pairs per style and type."""
import ntpath
import os
import posixpath

import pytest

import hopwise

PEERS = {"posix": posixpath, "win32": ntpath}
PAIRS = int(os.environ.get("HOPWISE_DIFF_CASES", "5000"))
# (style, type, op) -> [cases, agreeing, set aside]; printed at the end.
COUNTS = {}


def outcome(function, *args):
    try:
        return "ok", function(*args)
    except (TypeError, ValueError) as error:
        return type(error).__name__, str(error)


def peer_abspath(peer, path, start):
    return peer.abspath(path if start is None else peer.join(start, path))


def climbs_above_drive(path):
    """ntpath without the Windows API keeps ".." after a bare drive
    ("C:..\\x") as a name; hopwise climbs to the drive's root."""
    if path is None:
        path = "." if isinstance(path, str) else b"."
    sep = "\\" if isinstance(path, str) else b"\\"
    drive, rest = ntpath.splitdrive(ntpath.abspath(ntpath.normpath(path)))
    return len(drive) == 2 and rest.split(sep)[0] in ("..", b"..")


def cases(paths, style, as_str):
    for _ in range(PAIRS):
        path, start = paths.pair(style)
        if as_str:
            path = os.fsdecode(path)
            start = None if start is None else os.fsdecode(start)
        yield path, start


@pytest.mark.parametrize("where", ["here", "non-ASCII"])
@pytest.mark.parametrize("as_str", [False, True], ids=["bytes", "str"])
@pytest.mark.parametrize("style", ["posix", "win32"])
def test_agrees_with_os_path(style, as_str, where, paths, request):
    if where != "here":
        request.getfixturevalue("in_tree_dir")
    peer, ours = PEERS[style], getattr(hopwise, style)
    mismatches = []
    for path, start in cases(paths, style, as_str):
        for op in ("relpath", "normpath", "abspath"):
            if op == "relpath":
                want = outcome(peer.relpath, path, start)
                got = outcome(ours.relpath, path, start)
                aside = (style == "win32" and want[0] == "ok"
                         and (climbs_above_drive(path) or climbs_above_drive(start)))
            elif op == "normpath":
                want, got, aside = outcome(peer.normpath, path), outcome(ours.normpath, path), False
            else:
                want = outcome(peer_abspath, peer, path, start)
                got, aside = outcome(ours.abspath, path, start), False
            count = COUNTS.setdefault((style, "str" if as_str else "bytes", op), [0, 0, 0])
            count[0] += 1
            if aside:
                count[2] += 1
            elif got == want:
                count[1] += 1
            else:
                mismatches.append((op, path, start, got, want))
    assert not mismatches, "%d mismatches, first: %r" % (len(mismatches), mismatches[:5])


@pytest.mark.parametrize("style", ["posix", "win32"])
def test_plain_absolute_pairs_agree(style, paths):
    """Absolute paths with plain names only, the most common kind, as single
    calls and as batches: names that differ in case, one path inside the
    other, the same place, drives in other case."""
    rng = paths.rng
    peer, ours = PEERS[style], getattr(hopwise, style)
    names = ["a", "A", "b", "src", "Src", "SRC", "x.py", "lib", "Lib"]
    sep = "/" if style == "posix" else "\\"

    def plain():
        head = "/" if style == "posix" else rng.choice(["C:\\", "c:\\", "D:\\"])
        return head + sep.join(rng.choice(names) for _ in range(rng.randrange(1, 6)))

    count = COUNTS.setdefault((style, "plain", "relpath"), [0, 0, 0])
    for _ in range(PAIRS // 10):
        start = plain()
        batch = [plain() for _ in range(10)] + [start, start + sep + "x"]
        want = [outcome(peer.relpath, path, start) for path in batch]
        assert [outcome(ours.relpath, path, start) for path in batch] == want
        count[0] += len(batch)
        count[1] += len(batch)
        if all(kind == "ok" for kind, _ in want):
            assert ours.relpath_many(batch, start) == [value for _, value in want]
