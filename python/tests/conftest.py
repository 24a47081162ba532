import ntpath
import os
import random

import pytest

import hopwise


def where():
    return "hopwise %s from %s" % (hopwise.__version__, os.path.dirname(hopwise._hopwise.__file__))


def pytest_report_header(config):
    return where()


@pytest.fixture
def in_tree_dir(tmp_path, monkeypatch):
    """A current directory whose name is not ASCII."""
    where = tmp_path / "d\u00e9j\u00e0 vu" / "sub"
    where.mkdir(parents=True)
    monkeypatch.chdir(where)
    return where


class Paths:
    """Paths of both styles from a fixed seed: drives, shares, relative and
    rooted heads, ".", "..", empty names, names that differ only in case
    (ASCII and not), undecodable bytes; the shapes where hopwise and os.path
    differ on purpose are not made (see the README's Python section)."""

    NAMES = [b"a", b"b", b"B", b"src", b"Src", b".", b"..", b"", b".git", b"a.b", b"..x",
             b"x..", b"...", b"a b", b"x\\y", "\u00e9".encode(), "\u00c9".encode(),
             "\u00df".encode(), "\u1e9e".encode(), "\u212a".encode(), b"k", b"\xff"]
    POSIX_HEADS = [b"", b"", b"/", b"/", b"/", b"//", b"///", b"./", b"../"]
    WIN_HEADS = [b"", b"", b"C:\\", b"c:/", b"C:", b"d:", b"D:\\", b"\\", b"/", b"\\\\srv\\share",
                 b"\\\\srv\\share\\", b"//SRV/Share/", b"\\\\srv\\other\\", b"\\\\?\\C:\\",
                 b"\\\\.\\pipe\\", b"\\\\?\\UNC\\srv\\share\\", b"\\\\srv", b"\\\\", b"..\\",
                 b".\\", "\\\\srv\\\u00c9cole\\".encode(), "\\\\SRV\\\u00e9cole\\".encode()]

    def __init__(self, seed):
        self.rng = random.Random(seed)

    def path(self, style, head=None):
        rng = self.rng
        heads = self.POSIX_HEADS if style == "posix" else self.WIN_HEADS
        seps = [b"/"] if style == "posix" else [b"\\", b"/", b"\\"]
        names = [rng.choice(self.NAMES if rng.random() < 0.4 else self.NAMES[:5])
                 for _ in range(rng.randrange(0, 6))]
        if style == "win32":
            names = [b"x" if name == b"x\\y" else name for name in names]
        text = rng.choice(heads) if head is None else head
        for index, name in enumerate(names):
            text += name + (rng.choice(seps) if index + 1 < len(names) else b"")
        if names and rng.random() < 0.2:
            text += rng.choice(seps)
        return text

    def pair(self, style):
        """A path and a start: None, or a path that is mostly absolute and
        often on the path's drive or share, written in other case."""
        rng = self.rng
        path = self.path(style)
        if rng.random() < 0.1:
            return path, None
        head = None
        if style == "win32" and rng.random() < 0.5:
            drive = ntpath.splitdrive(path)[0]
            head = (drive.swapcase() if rng.random() < 0.5 else drive) + b"\\"
        start = self.path(style, head)
        if head is None and rng.random() < 0.6:
            root = b"/" if style == "posix" else rng.choice([b"C:\\", b"\\\\srv\\share\\"])
            start = root + start.lstrip(b"/\\")
        return path, start


@pytest.fixture
def paths():
    return Paths(20260101)


def pytest_terminal_summary(terminalreporter):
    from test_differential import COUNTS  # noqa: imported once the tests ran
    if not COUNTS:
        return
    terminalreporter.section("differential against posixpath and ntpath")
    terminalreporter.write_line(where())
    total = agree = aside = 0
    for (style, kind, op), (n_all, n_same, n_aside) in sorted(COUNTS.items()):
        terminalreporter.write_line("%-5s %-5s %-8s %6d cases, %6d agree, %4d set aside"
                                    % (style, kind, op, n_all, n_same, n_aside))
        total, agree, aside = total + n_all, agree + n_same, aside + n_aside
    terminalreporter.write_line("all: %d cases, %d agree, %d set aside (a drive-relative path "
                                "that climbs above its drive)" % (total, agree, aside))
