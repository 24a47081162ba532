"""What the zsh completion of hopwise offers, in an interactive zsh.

    completion_zsh.py DIR WORK

zsh runs in a pseudo-terminal with DIR in its fpath and WORK as its
directory (holding the folders deep/ and dir1/ and the file data). Each
command line is typed with a TAB, and what zsh shows up to a marker that
follows is checked for the words it must and must not offer.
"""

import os
import pty
import re
import select
import sys
import time

CASES = [
    # (line typed before the TAB, words shown, words not shown)
    ("hopwise ", ["abs", "rel"], []),
    ("hopwise rel -S ", ["posix", "win32"], []),
    ("hopwise abs --style=w", ["--style=win32"], []),
    # Both rel options begin "--relative-", which the TAB inserts.
    ("hopwise rel --rel", ["--relative-"], []),
    ("hopwise rel --relative-", ["--relative-to", "--relative-base"], []),
    ("hopwise abs --rel", [], ["--relative-", "--relative-to", "--relative-base"]),
    ("hopwise rel -b d", ["deep/", "dir1/"], ["data"]),
    ("hopwise rel --relative-to=de", ["--relative-to=deep/"], []),
    ("hopwise rel d", ["deep/", "dir1/", "data"], []),
    ("hopwise rel --no", ["--no-symlinks"], []),
]


def main():
    completion_dir, work = sys.argv[1], sys.argv[2]
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(work)
        os.environ.update(TERM="dumb", HOME=work)
        os.execvp("zsh", ["zsh", "-f", "-i"])

    seen = b""

    def read_until(marker, timeout=60):
        # The marker is printed by the shell, never typed as such: the
        # command that prints it spells it as an arithmetic expansion.
        nonlocal seen
        end = time.time() + timeout
        while marker not in seen:
            if time.time() > end:
                raise SystemExit("FAIL: zsh did not answer; it showed: %r" % seen[-500:])
            ready, _, _ = select.select([fd], [], [], 0.1)
            if ready:
                try:
                    seen += os.read(fd, 4096)
                except OSError:
                    raise SystemExit("FAIL: zsh ended; it showed: %r" % seen[-500:])
        got, seen = seen.split(marker, 1)
        return got.decode("utf-8", "replace")

    os.write(fd, ("PS1='> '; fpath=(%s $fpath); autoload -Uz compinit; compinit -u -D; "
                  "echo mark-$((0))\n" % completion_dir).encode())
    read_until(b"mark-0\r\n")
    failed = False
    for number, (line, want, unwanted) in enumerate(CASES, 1):
        # Typed once the line editor has started (it turns on bracketed
        # paste), not before, while the terminal would still take ^U as its
        # own kill character. ^U then drops the line, and the marker's
        # command follows.
        read_until(b"\x1b[?2004h")
        os.write(fd, (line + "\t\x15echo mark-$((%d))\n" % number).encode())
        got = read_until(("mark-%d\r\n" % number).encode())
        # What the TAB added to the line, or the list shown under it.
        shown = line + got.split(line, 1)[-1] if line in got else got
        words = set(re.split(r"[\s\x07]+", re.sub(r"\x1b\[[0-9;?]*[a-zA-Z]", " ", shown)))
        missing = [word for word in want if word not in words]
        extra = [word for word in unwanted if word in words]
        if missing or extra:
            failed = True
            print("zsh: %r: missing %s, unwanted %s; shown: %r" % (line, missing, extra, shown))
    os.write(fd, b"exit\n")
    os.waitpid(pid, 0)
    if failed:
        raise SystemExit("FAIL: zsh completions")
    print("ok: zsh, %d command lines" % len(CASES))


if __name__ == "__main__":
    main()
