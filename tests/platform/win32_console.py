"""The hopwise command on a Windows console, as Wine makes one of a Unix
terminal: runs it in a pseudo-terminal, where Wine's console shows what
WriteConsoleW writes in the terminal's UTF-8. Text written as bytes would
go through the console's ANSI code page instead, and "日本" would show as
other characters.
    win32_console.py WINE EXE
"""
import os
import pty
import re
import select
import signal
import sys
import time

wine, exe = sys.argv[1], sys.argv[2]


def run(argv, sInput=None, sUntil=None, iTimeout=60):
    """argv in a pseudo-terminal: its output, with the console's escape
    sequences and CRs taken out, and its exit status (None when it was
    stopped after sUntil appeared). sInput is typed again every two
    seconds until sUntil shows: the console may start reading late."""
    pid, fd = pty.fork()
    if pid == 0:
        os.execvp(argv[0], argv)
    raw = b""
    end = time.time() + iTimeout
    typed = 0.0
    while time.time() < end:
        text = clean(raw)
        if sUntil is not None and sUntil in text:
            os.kill(pid, signal.SIGKILL)
            os.waitpid(pid, 0)
            return text, None
        if sInput is not None and time.time() - typed > 2:
            os.write(fd, sInput.encode())
            typed = time.time()
        ready, _, _ = select.select([fd], [], [], 0.5)
        if ready:
            try:
                chunk = os.read(fd, 4096)
            except OSError:
                chunk = b""
            if not chunk:
                break
            raw += chunk
    else:
        os.kill(pid, signal.SIGKILL)
    _, wait = os.waitpid(pid, 0)
    status = os.waitstatus_to_exitcode(wait)
    return clean(raw), status


def clean(raw):
    text = raw.decode("utf-8", "replace")
    return re.sub(r"\x1b\[[0-9;?]*[A-Za-z]", "", text).replace("\r", "")


def fail(what, text):
    sys.exit(f"FAIL: {what}; the console showed:\n{text}")


# Results in UTF-16: kanji, Cyrillic and Greek names. (Wine 8's console
# shows each half of a surrogate pair as U+FFFD, so characters outside the
# BMP are left to the pipe and file cases.)
text, status = run([wine, exe, "rel", "-b", "C:\\a", "C:\\a\\日本", "C:\\a\\x\\Жω"])
if status != 0 or "日本\nx\\Жω\n" not in text:
    fail(f"status {status}, expected 0 and the names as given", text)

# Bytes that are not UTF-8 cannot be shown: an error for that line only.
script = f"printf 'C:\\\\a\\\\\\377\\r\\nC:\\\\a\\\\b\\r\\n' | '{wine}' '{exe}' rel -b 'C:\\a'"
text, status = run(["sh", "-c", script])
if status != 1 or "line 1: the result is not UTF-8" not in text or "\nb\n" not in text:
    fail(f"status {status}, expected 1, a message for line 1 and b", text)

# Typed at the console, read in UTF-16: the line converts.
text, _ = run([wine, exe, "rel", "-b", "C:\\a"], sInput="C:\\a\\日本\\é\r", sUntil="\n日本\\é\n",
              iTimeout=30)
if "\n日本\\é\n" not in text:
    fail("no result for the line typed", text)
print("ok: the console shows UTF-16 results, refuses bytes that are not UTF-8, reads UTF-16")
