"""Paths read as posixpath reads them: "/" separates, "//" at the start
stays, any other byte is part of a name.

relpath(path, start=None)
    os.path.relpath(path, start): path written relative to start. A
    relative path or start is first joined to the current directory; start
    None is the current directory. An empty path is a ValueError.

normpath(path)
    os.path.normpath(path): "." and empty names dropped, ".." applied
    against the name before it, separators made one; "" gives ".".

abspath(path, start=None)
    os.path.abspath(os.path.join(start, path)): path resolved against
    start, not only against the current directory as os.path.abspath
    does. start None, or a relative start, uses the current directory.

relpath_many(paths, start=None)
abspath_many(paths, start=None)
    [relpath(p, start) for p in paths], and the same for abspath, from any
    iterable, as a list. The start is prepared once and the paths are
    converted without holding the interpreter lock. A TypeError or
    ValueError names the item that failed ("paths[3]: ..."); any other
    error (UnicodeEncodeError, an exception of an __fspath__) is raised as
    it came.

Each takes str, bytes or an os.PathLike, and gives str for str, bytes for
bytes; str mixed with bytes is a TypeError.

Where it departs from posixpath, on purpose:
- a NUL byte is a ValueError, as is a path longer than 4,095 bytes:
  relpath counts its path and start as joined to the current directory,
  abspath takes a path and a start of that length each and gives a result
  of any length;
- a str holding a lone surrogate that os.fsencode refuses raises its
  UnicodeEncodeError.
"""
from hopwise._hopwise import posix as _impl

relpath = _impl.relpath
normpath = _impl.normpath
abspath = _impl.abspath
relpath_many = _impl.relpath_many
abspath_many = _impl.abspath_many
normpath_many = _impl.normpath_many

__all__ = ["relpath", "normpath", "abspath", "relpath_many", "abspath_many", "normpath_many"]
