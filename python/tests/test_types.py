"""str, bytes and path-likes in and out, undecodable bytes, the errors and
the version."""
import ntpath
import os
import pathlib
import posixpath
import re
import sys

import pytest

import hopwise
from hopwise import posix, win32



class Peer:
    """os.path's module with hopwise's signatures: abspath(path, start) is
    abspath(join(start, path)), the batch forms are loops."""

    def __init__(self, module):
        self.module = module
        self.relpath, self.normpath = module.relpath, module.normpath

    def abspath(self, path, start=None):
        return self.module.abspath(path if start is None else self.module.join(start, path))

    def relpath_many(self, paths, start=None):
        return [self.relpath(path, start) for path in paths]

    def abspath_many(self, paths, start=None):
        return [self.abspath(path, start) for path in paths]


STYLES = [(posix, Peer(posixpath)), (win32, Peer(ntpath))]


class BytesLike:
    def __init__(self, path):
        self.path = path

    def __fspath__(self):
        return self.path


@pytest.mark.parametrize("ours, peer", STYLES, ids=["posix", "win32"])
@pytest.mark.parametrize("wrap", [str, os.fsencode, pathlib.PurePosixPath, BytesLike],
                         ids=["str", "bytes", "PurePath", "fspath-bytes"])
def test_the_type_in_is_the_type_out(ours, peer, wrap):
    path, start = wrap("/a/b/c"), wrap("/a/x")
    want_type = bytes if isinstance(os.fspath(path), bytes) else str
    for got, want in [(ours.relpath(path, start), peer.relpath(path, start)),
                      (ours.normpath(path), peer.normpath(path)),
                      (ours.abspath(path, start), peer.abspath(path, start)),
                      (ours.relpath_many([path], start), peer.relpath_many([path], start)),
                      (ours.abspath_many([path], start), peer.abspath_many([path], start))]:
        if isinstance(got, list):
            got, want = got[0], want[0]
        assert type(got) is want_type
        assert got == want


@pytest.mark.parametrize("ours, peer", STYLES, ids=["posix", "win32"])
def test_undecodable_bytes_round_trip_through_surrogateescape(ours, peer):
    raw, start = b"/d\xe9j\xe0/\xff\xfe/f\xc3", b"/d\xe9j\xe0"
    rel = ours.relpath(raw, start)
    assert rel == peer.relpath(raw, start)
    # The same bytes through str, and back.
    text = ours.relpath(os.fsdecode(raw), os.fsdecode(start))
    assert "\udcff" in text and os.fsencode(text) == rel
    assert ours.abspath(text, os.fsdecode(start)) == os.fsdecode(ours.normpath(raw))


@pytest.mark.parametrize("ours, peer", STYLES, ids=["posix", "win32"])
@pytest.mark.parametrize("call", [
    lambda m: m.relpath(b"/a", "/b"),
    lambda m: m.relpath("/a", b"/b"),
    lambda m: m.abspath(b"a", "/b"),
    lambda m: m.relpath(1, "/b"),
    lambda m: m.relpath("/a", 2.5),
    lambda m: m.normpath(None),
    lambda m: m.abspath(bytearray(b"/a")),
], ids=["bytes-str", "str-bytes", "abspath-mix", "int", "float-start", "None", "bytearray"])
def test_type_errors_are_os_paths(ours, peer, call):
    with pytest.raises(TypeError) as theirs:
        call(peer)
    with pytest.raises(TypeError, match="^" + re.escape(str(theirs.value)) + "$"):
        call(ours)


@pytest.mark.parametrize("ours, peer", STYLES, ids=["posix", "win32"])
@pytest.mark.parametrize("path", ["", b""])
def test_relpath_of_nothing(ours, peer, path):
    with pytest.raises(ValueError, match="^no path specified$"):
        peer.relpath(path)
    with pytest.raises(ValueError, match="^no path specified$"):
        ours.relpath(path)


def test_posix_relpath_tests_truth_as_posixpath_does():
    # Before 3.13 the argument's truth, before os.fspath: a path-like that
    # gives "" is the current directory; from 3.13 the path's.
    empty = BytesLike("")
    for module in (posixpath, posix):
        if sys.version_info < (3, 13):
            with pytest.raises(ValueError, match="no path specified"):
                module.relpath(None)
            assert module.relpath(empty) == "."
            assert module.relpath(empty, "/") == (os.getcwd()[1:] or ".")
        else:
            with pytest.raises(TypeError, match="not NoneType"):
                module.relpath(None)
            with pytest.raises(ValueError, match="^no path specified$"):
                module.relpath(empty)
    if sys.version_info < (3, 13):
        assert posix.relpath_many(["/a", empty], "/") == ["a", os.getcwd()[1:] or "."]
    else:
        with pytest.raises(ValueError, match=r"^paths\[1\]: no path specified$"):
            posix.relpath_many(["/a", empty], "/")


@pytest.mark.parametrize("path, start", [("D:\\x", "c:\\y"), (b"\\\\srv\\s\\x", b"C:\\")])
def test_other_drive_names_both_as_ntpath_does(path, start):
    with pytest.raises(ValueError) as theirs:
        ntpath.relpath(path, start)
    with pytest.raises(ValueError, match="^" + re.escape(str(theirs.value)) + "$"):
        win32.relpath(path, start)


@pytest.mark.parametrize("ours", [posix, win32], ids=["posix", "win32"])
def test_other_statuses_raise_the_librarys_text(ours):
    with pytest.raises(ValueError, match="^the path or base contains a NUL byte$"):
        ours.relpath("/a\0", "/")
    with pytest.raises(ValueError, match="^the path or base contains a NUL byte$"):
        ours.abspath("a", "/b\0")
    with pytest.raises(ValueError, match="is longer than the style takes"):
        ours.normpath("/" + "x" * 40000)


def test_a_removed_current_directory_is_os_getcwds_error(tmp_path, monkeypatch):
    gone = tmp_path / "gone"
    gone.mkdir()
    monkeypatch.chdir(gone)
    gone.rmdir()
    for call in (lambda m: m.relpath("x"), lambda m: m.abspath("x"),
                 lambda m: m.relpath_many(["/a", "x"], "/"), lambda m: m.abspath_many(["x"])):
        for module in (Peer(posixpath), posix):
            with pytest.raises(FileNotFoundError):
                call(module)
    # Absolute paths need no current directory.
    assert posix.relpath("/a/b", "/a") == "b"
    assert posix.abspath_many(["/a", "/b/../c"]) == ["/a", "/c"]


def test_keywords_and_arity():
    assert posix.relpath(path="/a/b", start="/a") == "b"
    assert posix.abspath("b", start="/a") == "/a/b"
    assert posix.relpath_many(paths=["/a/b"], start="/a") == ["b"]
    with pytest.raises(TypeError, match="unexpected keyword argument 'begin'"):
        posix.relpath("/a", begin="/")
    with pytest.raises(TypeError, match="multiple values for argument 'path'"):
        posix.relpath("/a", path="/b")
    with pytest.raises(TypeError, match="missing required argument 'path'"):
        posix.normpath()
    with pytest.raises(TypeError, match="at most 1 arguments"):
        posix.normpath("/a", "/b")


def test_the_host_style_and_the_version():
    host = win32 if os.name == "nt" else posix
    for name in ("relpath", "normpath", "abspath", "relpath_many", "abspath_many"):
        assert getattr(hopwise, name) is getattr(host, name)
    cmake = (pathlib.Path(__file__).resolve().parents[2] / "CMakeLists.txt").read_text()
    version = re.search(r"project\(hopwise VERSION (\S+)", cmake).group(1)
    assert hopwise.__version__ == version
