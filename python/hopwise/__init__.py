"""os.path's relpath, normpath and abspath, on the hopwise library.

hopwise.posix reads paths as posixpath does and hopwise.win32 as ntpath
does; the functions here are those of the host's style (hopwise.win32 on
Windows, hopwise.posix elsewhere). help(hopwise.posix) gives each
function's contract and where it departs from os.path.

    >>> import hopwise
    >>> hopwise.posix.relpath("/srv/app/src/main.py", "/srv/app/build")
    '../src/main.py'
    >>> hopwise.posix.abspath("../c", "/a/b")
    '/a/c'
    >>> hopwise.win32.relpath("C:\\\\Users\\\\Me\\\\x", "c:/users/me")
    'x'

Every function takes str, bytes or an os.PathLike and gives what os.path
gives, in the same type: str in gives str out, bytes gives bytes. A str is
encoded as os.fsencode does, so undecodable names survive. Mixing str and
bytes is a TypeError, as in os.path. relpath_many and abspath_many convert
many paths against one start, prepared once, without holding the
interpreter lock. The package is typed (py.typed and stubs).
"""
import os as _os

from hopwise import posix, win32
from hopwise._hopwise import version as __version__

_host = win32 if _os.name == "nt" else posix
relpath = _host.relpath
normpath = _host.normpath
abspath = _host.abspath
relpath_many = _host.relpath_many
abspath_many = _host.abspath_many
normpath_many = _host.normpath_many

__all__ = ["relpath", "normpath", "abspath", "relpath_many", "abspath_many", "normpath_many", "posix", "win32"]
