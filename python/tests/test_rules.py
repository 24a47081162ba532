"""The rules of both styles, each row checked against os.path too, and the
few places where hopwise differs from it on purpose."""
import ntpath
import os
import posixpath
import re
import sys

import pytest

import hopwise

MOUNT = ValueError

# style, function, arguments, result (an exception type: raised).
RULES = [
    # posixpath: "/" separates, ".." stops at the root, "." and runs go.
    ("posix", "relpath", ("/a/b/c", "/a/x"), "../b/c"),
    ("posix", "relpath", ("/a/b", "/a/b/"), "."),
    ("posix", "relpath", ("/", "/a/b"), "../.."),
    ("posix", "relpath", ("/a/./b/../c", "/a"), "c"),
    ("posix", "relpath", ("//a/b", "/a"), "b"),
    ("posix", "relpath", ("/a\\b", "/a"), "../a\\b"),  # "\" is a byte of a name
    ("posix", "relpath", ("", "/a"), ValueError),
    ("posix", "normpath", ("//a//b/",), "//a/b"),  # two leading slashes stay
    ("posix", "normpath", ("///a/..",), "/"),
    ("posix", "normpath", ("a/../../b",), "../b"),
    ("posix", "normpath", ("",), "."),
    ("posix", "abspath", ("../c", "/a/b"), "/a/c"),
    ("posix", "abspath", ("x", "//"), "//x"),
    ("posix", "abspath", ("/x/./y", "/a"), "/x/y"),
    ("posix", "abspath", ("", "/a"), "/a"),
    ("posix", "abspath", ("../../..", "/a"), "/"),
    # ntpath: "\" and "/" separate; drives and shares compare in any case.
    ("win32", "relpath", ("C:\\a\\b", "c:/A"), "b"),
    ("win32", "relpath", ("\\\\srv\\s\\a", "\\\\SRV\\S\\b"), "..\\a"),
    ("win32", "relpath", ("C:\\\u00c4rger\\x", "C:\\\u00e4rger"), "x"),  # Unicode case
    # str.lower() makes alike what Windows keeps apart: the library's
    # comparison is not ntpath's there, and ntpath's is followed.
    ("win32", "relpath", ("C:\\STRA\u1e9eE\\x", "C:\\stra\u00dfe"), "x"),
    ("win32", "relpath", ("C:\\\u212a\\x", "C:\\k"), "x"),  # the Kelvin sign
    ("win32", "relpath", ("C:\\\u2126\\x", "C:\\\u03c9"), "x"),  # the Ohm sign
    ("win32", "relpath", ("C:\\\u03a3\\x", "C:\\\u03c2"), "..\\\u03a3\\x"),  # final sigma
    ("win32", "relpath", ("D:\\x", "C:\\y"), MOUNT),
    ("win32", "relpath", ("C:\\x", "\\\\srv\\s"), MOUNT),
    # Without the Windows API "\x" has no drive, like the current directory.
    ("win32", "relpath", ("\\x", "C:\\a"), MOUNT),
    ("win32", "relpath", ("\\a\\b", "\\a"), "b"),
    ("win32", "relpath", ("C:x", "C:\\a"), "..\\x"),  # "C:x" is read as "C:\x"
    ("win32", "normpath", ("C:/x\\..\\Y",), "C:\\Y"),
    ("win32", "normpath", ("c:a\\..\\..",), "c:.."),
    ("win32", "normpath", ("\\\\srv\\share\\..\\x",), "\\\\srv\\share\\x"),
    ("win32", "normpath", ("\\\\?\\C:\\..",), "\\\\?\\C:\\"),
    ("win32", "abspath", ("..\\..\\b", "C:\\a"), "C:\\b"),
    ("win32", "abspath", ("\\x", "C:\\a"), "C:\\x"),
    ("win32", "abspath", ("c:y", "C:\\a"), "c:\\a\\y"),
    ("win32", "abspath", ("D:y", "C:\\a"), "D:y"),  # another drive's own directory: as it is
    ("win32", "abspath", ("..", "\\\\srv\\share\\a"), "\\\\srv\\share\\"),
    # A share without a root is the start's only when spelt the same, but
    # for case: ntpath.join does not fold separators.
    ("win32", "abspath", ("\\\\S\\H", "\\\\s\\h\\x"), "\\\\S\\H\\x"),
    ("win32", "abspath", ("//s/h", "\\\\s\\h\\x"), "\\\\s\\h"),
    ("win32", "abspath", ("\\\\?\\UNC\\s\\h", "//?/UNC/s/h/x"), "\\\\?\\UNC\\s\\h"),
]

PEERS = {"posix": posixpath, "win32": ntpath}


def peer(style, function, args):
    module = PEERS[style]
    if function == "abspath" and len(args) == 2:
        return module.abspath(module.join(args[1], args[0]))
    return getattr(module, function)(*args)


@pytest.mark.parametrize("style, function, args, want", RULES)
def test_rule(style, function, args, want):
    ours = getattr(getattr(hopwise, style), function)
    if isinstance(want, type):
        with pytest.raises(want):
            peer(style, function, args)
        with pytest.raises(want):
            ours(*args)
    else:
        raw = tuple(os.fsencode(arg) for arg in args)
        theirs, theirs_raw = peer(style, function, args), peer(style, function, raw)
        if sys.version_info >= (3, 11):
            assert theirs == want and theirs_raw == os.fsencode(want)
        # Older ntpaths differ on a few rows (bytes compared in ASCII case,
        # "\\?\" paths left unnormalised): the running one is followed.
        assert ours(*args) == theirs
        assert ours(*raw) == theirs_raw


def test_the_rules_follow_the_running_ntpath():
    # The rows of the table where ntpath's versions differ.
    if sys.version_info < (3, 10):
        assert hopwise.win32.relpath(b"C:\\\xc3\x84rger\\x", b"C:\\\xc3\xa4rger") == (
            b"..\\\xc3\x84rger\\x")
    if sys.version_info < (3, 11):
        assert hopwise.win32.normpath("\\\\?\\C:\\..") == "\\\\?\\C:\\.."
        assert hopwise.win32.normpath("\\\\?\\UNC\\s\\h\\..") == "\\\\?\\UNC\\s\\h\\.."
    else:
        assert hopwise.win32.normpath("\\\\?\\UNC\\s\\h\\..") == "\\\\?\\UNC\\s\\h\\"
    # A separator and a colon are a drive to ntpath before 3.12.
    if sys.version_info < (3, 12):
        with pytest.raises(ValueError, match=r"path is on mount '\\\\:', start on mount 'C:'"):
            hopwise.win32.relpath("\\:\\x", "C:\\a")
        assert hopwise.win32.abspath("\\:\\x", "C:\\a") == "\\:\\x"
        assert hopwise.win32.normpath("\\:\\..\\x") == "\\:\\x"
    else:
        with pytest.raises(ValueError, match=r"path is on mount '', start on mount 'C:'"):
            hopwise.win32.relpath("\\:\\x", "C:\\a")
        assert hopwise.win32.abspath("\\:\\x", "C:\\a") == "C:\\:\\x"
        assert hopwise.win32.normpath("\\:\\..\\x") == "\\x"
    for path, start in [("\\:\\x", "C:\\a"), ("\\\\s\\", "\\\\s\\"), ("..", "\\\\"),
                        ("x", "\\\\?\\UNC\\s\\h"), ("..\\x", "\\\\.\\pipe\\a")]:
        for call, theirs in [
                (hopwise.win32.abspath, lambda: ntpath.abspath(ntpath.join(start, path))),
                (hopwise.win32.relpath, lambda: ntpath.relpath(path, start))]:
            try:
                want = theirs()
            except ValueError as error:
                with pytest.raises(ValueError, match="^" + re.escape(str(error)) + "$"):
                    call(path, start)
            else:
                assert call(path, start) == want


def test_relative_inputs_start_from_the_current_directory(in_tree_dir):
    here = os.fsdecode(in_tree_dir)
    assert hopwise.posix.relpath("x/y") == "x/y"
    assert hopwise.posix.relpath(here + "/x", "..") == "sub/x"
    assert hopwise.posix.abspath("x") == here + "/x"
    assert hopwise.posix.abspath("x", "..") == os.path.dirname(here) + "/x"
    # ntpath reads the POSIX directory as a rooted path without a drive.
    windows_here = here.replace("/", "\\")
    assert hopwise.win32.abspath("x") == windows_here + "\\x" == ntpath.abspath("x")
    assert hopwise.win32.relpath("x", "..") == "sub\\x" == ntpath.relpath("x", "..")
    with pytest.raises(ValueError, match="path is on mount 'C:', start on mount ''"):
        hopwise.win32.relpath("C:\\x")


# Where hopwise differs from os.path on purpose: function, arguments, what
# os.path gives, what hopwise gives.
DEVIATIONS = [
    # A bare drive followed by "..": ntpath without the Windows API keeps
    # ".." as a name; hopwise climbs to the drive's root.
    ("win32", "relpath", ("C:..\\x", "C:\\a"), "..\\..\\x", "..\\x"),
    # ntpath.join reads a name with a colon as its second byte as a drive;
    # Windows allows no such name.
    ("win32", "relpath", ("C:\\q\\a:b", "C:\\q\\z"), "a:b", "..\\a:b"),
    # A relative result that would begin with such a name keeps ".\\" before
    # it, so that it is not read as a path on drive a:.
    ("win32", "relpath", ("C:\\q\\a:b", "C:\\q"), "a:b", ".\\a:b"),
    ("win32", "normpath", ("x\\..\\a:b",), "a:b", ".\\a:b"),
    # The same where a name is not ASCII, so that names compare after
    # str.lower() and the result takes the names as given.
    ("win32", "relpath", ("C:\\\u00e9\\q\\a:b", "C:\\\u00e9\\q"), "a:b", ".\\a:b"),
    ("win32", "relpath", ("C:\\\u00e9\\a:b", "C:\\\u00c9"), "a:b", ".\\a:b"),
    ("win32", "relpath", ("\\\\srv\\\u00e9\\a:b", "\\\\SRV\\\u00c9"), "a:b", ".\\a:b"),
    ("win32", "relpath", ("C:\\q\\a:\u00e9\\k", "C:\\q"), "a:\u00e9\\k", ".\\a:\u00e9\\k"),
    # The library takes no NUL byte and paths of up to 4095 bytes (posix)
    # or 32767 (win32), the current directory joined in.
    ("posix", "normpath", ("a\0b",), "a\0b",
     ValueError("the path or base contains a NUL byte")),
    ("posix", "normpath", ("/" + "a" * 4095,), "/" + "a" * 4095,
     ValueError("the path or base is longer than the style takes")),
    # A str is encoded as os.fsencode does, which refuses a lone surrogate
    # that surrogateescape did not make.
    ("posix", "relpath", ("/\ud800", "/"), "\ud800", UnicodeEncodeError),
    # ntpath.join puts no separator after a share that ends in a colon, so
    # the name joins the share's; hopwise puts it below the share.
    ("win32", "abspath", ("x", "\\\\?\\C:"), "\\\\?\\C:x", "\\\\?\\C:\\x"),
    # A drive letter is one byte: in a str, ntpath takes any character.
    ("win32", "abspath", ("\u00c9:\\x", "C:\\"), "\u00c9:\\x", "C:\\\u00c9:\\x"),
]


@pytest.mark.parametrize("style, function, args, theirs, ours", DEVIATIONS)
def test_deviation(style, function, args, theirs, ours):
    call = getattr(getattr(hopwise, style), function)
    try:
        now = peer(style, function, args)
    except Exception as error:  # noqa: a version's os.path that refuses it
        now = error
    # Before 3.11 ntpath reads "\\?\C:" as a share of its own rules, which
    # hopwise follows there: no departure.
    if sys.version_info < (3, 11) and args == ("x", "\\\\?\\C:"):
        assert call(*args) == now == theirs
        return
    if now != theirs and not isinstance(ours, (type, Exception)):
        # This interpreter's os.path reads it as hopwise does (3.13's
        # ntpath.join no longer reads "a:b" as a drive).
        assert now == ours == call(*args)
        return
    assert now == theirs
    if isinstance(ours, type):
        with pytest.raises(ours):
            call(*args)
    elif isinstance(ours, Exception):
        with pytest.raises(type(ours)) as raised:
            call(*args)
        assert str(raised.value) == str(ours)
    else:
        assert call(*args) == ours


@pytest.mark.parametrize("many", [False, True], ids=["single", "many"])
def test_a_share_without_a_root_in_other_case(many):
    # ntpath.join lowers the drives of a str with str.lower(), of bytes with
    # bytes.lower(): only the str keeps the start's folders.
    def abspath(path, start):
        if many:
            return hopwise.win32.abspath_many([path, path], start)[1]
        return hopwise.win32.abspath(path, start)
    for path, start in [("\\\\s\\\u03a3", "\\\\s\\\u03c3\\x"),
                        ("\\\\s\\\u00c9x", "\\\\s\\\u00e9x\\y")]:
        for args in [(path, start), tuple(os.fsencode(arg) for arg in (path, start))]:
            want = ntpath.abspath(ntpath.join(args[1], args[0]))
            assert abspath(*args) == want
    assert hopwise.win32.abspath("\\\\s\\\u03a3", "\\\\s\\\u03c3\\x") == "\\\\s\\\u03a3\\x"
