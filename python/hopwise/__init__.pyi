# hopwise: the functions of the host's style (hopwise.win32 on Windows,
# hopwise.posix elsewhere), and both styles.
import sys

from hopwise import posix as posix, win32 as win32

if sys.platform == "win32":
    from hopwise.win32 import (
        abspath as abspath,
        abspath_many as abspath_many,
        normpath as normpath,
        normpath_many as normpath_many,
        relpath as relpath,
        relpath_many as relpath_many,
    )
else:
    from hopwise.posix import (
        abspath as abspath,
        abspath_many as abspath_many,
        normpath as normpath,
        normpath_many as normpath_many,
        relpath as relpath,
        relpath_many as relpath_many,
    )

__version__: str
__all__ = [
    "relpath", "normpath", "abspath", "relpath_many", "normpath_many", "abspath_many", "posix",
    "win32"
]
