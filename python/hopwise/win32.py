"""Paths read as ntpath reads them (see hopwise)."""
from hopwise._hopwise import win32 as _impl

relpath = _impl.relpath
normpath = _impl.normpath
abspath = _impl.abspath
relpath_many = _impl.relpath_many
abspath_many = _impl.abspath_many
normpath_many = _impl.normpath_many

__all__ = ["relpath", "normpath", "abspath", "relpath_many", "abspath_many", "normpath_many"]
