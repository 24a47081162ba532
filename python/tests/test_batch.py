"""relpath_many and abspath_many give what the single calls give, and name
the item that fails."""
import os
import pathlib

import pytest

from hopwise import posix, win32

STYLES = {"posix": posix, "win32": win32}


def singles(module, name, paths, start):
    """[result, ...] of the single calls, or (index, type, message) of the
    first that fails, as the batch form must report it."""
    results = []
    for index, path in enumerate(paths):
        try:
            results.append(getattr(module, name)(path, start))
        except (TypeError, ValueError) as error:
            return index, type(error), "paths[%d]: %s" % (index, error)
    return results


@pytest.mark.parametrize("as_str", [False, True], ids=["bytes", "str"])
@pytest.mark.parametrize("style", ["posix", "win32"])
def test_batches_agree_with_single_calls(style, as_str, paths, in_tree_dir):
    module = STYLES[style]
    for _ in range(300):
        start = paths.pair(style)[1]
        batch = [paths.pair(style)[0] for _ in range(20)]
        if as_str:
            batch = [os.fsdecode(path) for path in batch]
            start = None if start is None else os.fsdecode(start)
        for name in ("relpath", "abspath"):
            want = singles(module, name, batch, start)
            many = getattr(module, name + "_many")
            if isinstance(want, list):
                assert many(batch, start) == want
                assert many(iter(batch), start) == want
            else:
                with pytest.raises(want[1]) as raised:
                    many(batch, start)
                assert str(raised.value) == want[2]


@pytest.mark.parametrize("style", ["posix", "win32"])
def test_large_batches_and_long_results(style):
    module = STYLES[style]
    sep = "/" if style == "posix" else "\\"
    root = "/" if style == "posix" else "C:\\"
    deep = root + sep.join("n%d" % i for i in range(600))  # 3,000 bytes, 600 names
    batch = [root + "a%s%d" % (sep, i) for i in range(20000)] + [deep, root]
    assert module.relpath_many(batch, deep) == [module.relpath(p, deep) for p in batch]
    assert module.abspath_many(batch + ["x"], deep) == [
        module.abspath(p, deep) for p in batch + ["x"]]


def test_input_forms():
    assert posix.relpath_many((p for p in ["/a/b", "/a"]), "/a") == ["b", "."]
    assert posix.relpath_many(("/a/b",), pathlib.PurePosixPath("/a")) == ["b"]
    assert posix.abspath_many([pathlib.PurePosixPath("b"), "/c/../d"], "/a") == ["/a/b", "/d"]
    # Without a start each item keeps its own type.
    assert posix.abspath_many(["/a", b"/b"]) == ["/a", b"/b"]
    assert posix.relpath_many([]) == []


def test_errors_name_the_item():
    with pytest.raises(TypeError, match=r"^paths\[1\]: expected str, bytes or os.PathLike object"):
        posix.relpath_many(["/a", 3], "/")
    with pytest.raises(TypeError, match=r"^paths\[1\]: Can't mix strings and bytes"):
        posix.abspath_many(["/a", b"/b"], "/")
    with pytest.raises(ValueError, match=r"^paths\[2\]: no path specified$"):
        win32.relpath_many(["C:\\a", "C:\\b", ""], "C:\\")
    with pytest.raises(ValueError, match=r"^paths\[1\]: path is on mount 'D:', start on mount 'C:'$"):
        win32.relpath_many(["C:\\a", "D:\\b"], "C:\\")
    with pytest.raises(ValueError, match=r"^paths\[0\]: the path or base contains a NUL"):
        posix.abspath_many(["a\0"], "/")
    with pytest.raises(TypeError, match="not iterable"):
        posix.relpath_many(5, "/")


class _Raises:
    """A path-like whose __fspath__ raises what it is given."""

    def __init__(self, error):
        self.error = error

    def __fspath__(self):
        raise self.error


@pytest.mark.parametrize("style", ["posix", "win32"])
def test_errors_of_other_kinds_stand_as_raised(style):
    module = STYLES[style]
    # A UnicodeEncodeError is made of five parts: it cannot take a prefix.
    with pytest.raises(UnicodeEncodeError) as raised:
        module.relpath_many(["/a", "/\ud800"], "/")
    assert raised.value.object == "/\ud800"
    with pytest.raises(UnicodeEncodeError):
        module.abspath_many(["\ud800"], "/")
    # Errors of other classes keep their args, which callers read (a
    # KeyError's key, an OSError's message), even of one message.
    for error in (KeyError("k"), OSError("disk gone"), OSError(2, "gone"), _CodeError(5)):
        args = error.args
        with pytest.raises(type(error)) as raised:
            module.relpath_many(["/a", _Raises(error)], "/")
        assert raised.value is error and error.args == args
    # A TypeError or ValueError of one message, as an item's checks raise,
    # is prefixed: the item's own exception, its attributes kept, only its
    # args changed.
    error = ValueError("bad")
    error.detail = 42
    with pytest.raises(ValueError) as raised:
        module.abspath_many([_Raises(error)], "/")
    assert raised.value is error and error.detail == 42 and str(error) == "paths[0]: bad"


class _CodeError(Exception):
    """An error whose class makes its message of what it is given."""

    def __init__(self, code):
        self.code = code
        super().__init__("code %s" % code)


def test_an_empty_win32_path_is_named_before_its_start():
    # ntpath.relpath reads the path and tests it before it reads the start.
    for path, start in ((b"", "/s"), ("", b"/s"), (b"", None)):
        with pytest.raises(ValueError, match=r"^no path specified$"):
            win32.relpath(path, start)
    with pytest.raises(ValueError, match=r"^paths\[1\]: no path specified$"):
        win32.relpath_many([b"C:\\a", b""], b"C:\\s")
    with pytest.raises(ValueError, match=r"^paths\[0\]: no path specified$"):
        win32.relpath_many([b""], "C:\\s")


def loop_or_error(function, paths, start):
    """What the loop of single calls gives: its list, or the type and
    message of the first error, prefixed with the item's place."""
    results = []
    for index, path in enumerate(paths):
        try:
            results.append(function(path, start))
        except (TypeError, ValueError) as error:
            return type(error), "paths[%d]: %s" % (index, error)
    return results


class _Empty:
    def __fspath__(self):
        return ""


# Batches whose items fail in different ways: the batch raises what the
# loop of single calls raises first, item by item, and where the loop
# succeeds, the batch does.
ORDERED = [
    (posix, "abspath", ["/a"], "/a\0"),  # an absolute path needs no start
    (posix, "abspath", ["/a", "b"], "/a\0"),
    (win32, "abspath", ["C:\\a"], "C:\\a\0"),
    (win32, "relpath", ["D:\\x", None], "C:\\"),  # ValueError for item 0
    (win32, "relpath", ["C:\\x", None], "C:\\"),
    (posix, "relpath", ["/a", "", 3], "/"),
    (posix, "relpath", ["/a", 3, "/b\0"], "/"),
    (posix, "relpath", ["/a\0", 3], "/"),
    (win32, "relpath", ["", None], 5),  # an empty path before the start
    (posix, "relpath", [], 5),  # no item reads the start
    (posix, "abspath", [3, "/a"], b"/"),
    (posix, "abspath", ["/a", b"/b"], "/"),
    (win32, "relpath", ["C:\\a", b"C:\\b"], "C:\\"),
    (posix, "relpath", ["/a", _Empty()], "/"),
    (posix, "normpath", ["/a", 3, "a\0"], None),
    (win32, "normpath", ["a\0", None], None),
]


@pytest.mark.parametrize("module, name, paths, start", ORDERED)
def test_a_batch_fails_where_the_loop_fails_first(module, name, paths, start):
    if name == "normpath":
        def single(path, _):
            return module.normpath(path)

        def many():
            return module.normpath_many(paths)
    else:
        single = getattr(module, name)

        def many():
            return getattr(module, name + "_many")(paths, start)
    want = loop_or_error(single, paths, start)
    if isinstance(want, list):
        assert many() == want
    else:
        with pytest.raises(want[0]) as raised:
            many()
        assert str(raised.value) == want[1]


@pytest.mark.parametrize("module", [posix, win32], ids=["posix", "win32"])
def test_normpath_many_is_the_loop(module, paths):
    style = "posix" if module is posix else "win32"
    batch = [paths.path(style) for _ in range(2000)]
    for items in (batch, [os.fsdecode(path) for path in batch]):
        assert module.normpath_many(items) == [module.normpath(path) for path in items]
    assert module.normpath_many([]) == []
