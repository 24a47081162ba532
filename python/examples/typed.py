"""Uses every function of hopwise as a typed program would; checked with
mypy --strict, where each assert_type must hold and each call marked
ignore must be refused (an ignore that is not needed is an error)."""
import pathlib
from typing import List

from typing_extensions import assert_type

import hopwise
from hopwise import posix, win32

here = pathlib.PurePosixPath("/srv/app")

assert_type(hopwise.relpath("/srv/app/src", "/srv"), str)
assert_type(hopwise.relpath(b"/srv/app/src"), bytes)
assert_type(posix.relpath(here, here / "build"), str)
assert_type(posix.relpath(here, start=None), str)
assert_type(win32.relpath(pathlib.PureWindowsPath("C:\\x"), "C:\\"), str)
assert_type(hopwise.normpath("a/./b"), str)
assert_type(win32.normpath(b"a\\..\\b"), bytes)
assert_type(hopwise.abspath("x", "/srv"), str)
assert_type(posix.abspath(b"x", start=b"/srv"), bytes)
assert_type(win32.abspath(here), str)

assert_type(hopwise.relpath_many(["/a/b", here], "/a"), List[str])
assert_type(posix.relpath_many((p for p in [b"/a/b"]), b"/a"), List[bytes])
assert_type(win32.abspath_many({"x", "y"}, "C:\\"), List[str])
assert_type(hopwise.abspath_many([b"x"]), List[bytes])
assert_type(posix.normpath_many(["a//b", here]), List[str])
assert_type(win32.normpath_many((b"a", b"b")), List[bytes])
assert_type(hopwise.__version__, str)

# str with bytes, a path that is not one, and a start for normpath.
posix.relpath("/a", b"/")  # type: ignore
win32.abspath_many([b"x"], "C:\\")  # type: ignore
hopwise.normpath(3)  # type: ignore
posix.normpath("a", "b")  # type: ignore
