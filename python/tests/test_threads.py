"""Many threads converting at once, single calls and batches, get what one
thread gets; an interpreter that exits while daemon threads convert, and a
signal during a batch."""
import os
import signal
import subprocess
import sys
import threading
import time

import pytest

from hopwise import posix, win32


def test_threads_agree(paths):
    work = []
    for style, module in (("posix", posix), ("win32", win32)):
        start = "/a/b" if style == "posix" else "C:\\a\\b"
        batch = [paths.path(style) for _ in range(3000)]
        batch = [p for p in batch if p] or [b"/a"]
        if style == "win32":
            batch = [b"C:\\" + p.lstrip(b"\\/") for p in batch]
        start = start.encode()
        work.append((module, batch, start, module.relpath_many(batch, start),
                     module.abspath_many(batch, start)))
    barrier = threading.Barrier(8)
    failures = []

    def run():
        barrier.wait()
        for _ in range(5):
            for module, batch, start, rel, absolute in work:
                if module.relpath_many(batch, start) != rel:
                    failures.append("relpath_many")
                if module.abspath_many(batch, start) != absolute:
                    failures.append("abspath_many")
                if [module.relpath(p, start) for p in batch[:300]] != rel[:300]:
                    failures.append("relpath")

    threads = [threading.Thread(target=run) for _ in range(8)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert not failures


# Daemon threads that are converting batches of non-ASCII paths when the
# interpreter exits: a thread ended as it waits for the interpreter lock
# must not release Python objects on its way out.
EXIT_SCRIPT = r"""
import sys, threading, time
sys.setswitchinterval(0.0005)  # the main thread gets to exit sooner
from hopwise import win32
paths = ["C:\\\u00c9t\u00e9\\d\u00e9j\u00e0\\%d\\x" % i for i in range(30000)]
def run():
    while True:
        win32.relpath_many(paths, "C:\\\u00e9t\u00e9\\a")
for index in range(4):
    threading.Thread(target=run, daemon=True).start()
time.sleep(float(sys.argv[1]))
"""


def test_daemon_threads_in_batches_at_exit():
    # Before the fault was mended, 4 % of such runs crashed.
    runs, at_once = 240, 8
    failures = []
    for first in range(0, runs, at_once):
        # Exits at several moments of the batches.
        children = [subprocess.Popen([sys.executable, "-c", EXIT_SCRIPT,
                                      str(0.02 + 0.003 * ((first + index) % 11))],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
                    for index in range(at_once)]
        for child in children:
            _, err = child.communicate(timeout=60)
            if child.returncode != 0:
                failures.append((child.returncode, err.decode(errors="replace")[-300:]))
    assert not failures, "%d of %d runs failed, first: %r" % (len(failures), runs, failures[0])


class Interrupted(Exception):
    pass


def test_a_signal_interrupts_a_long_batch():
    assert threading.current_thread() is threading.main_thread()
    # A start and paths of 4,000 bytes below it: slow to convert, short
    # results.
    start = "/" + "/".join("d%d" % (i % 10) for i in range(1300))
    path = start + "/x"
    sample = [path] * 2000
    begin = time.perf_counter()
    posix.relpath_many(sample, start)
    per_item = (time.perf_counter() - begin) / len(sample)
    # A batch of at least 4 s, interrupted after 0.1 s.
    count = max(len(sample), int(4.0 / per_item))
    batch = [path] * count
    previous = signal.signal(signal.SIGINT, _raise_interrupted)
    timer = threading.Timer(0.1, os.kill, (os.getpid(), signal.SIGINT))
    try:
        begin = time.perf_counter()
        timer.start()
        with pytest.raises(Interrupted):
            posix.relpath_many(batch, start)
        elapsed = time.perf_counter() - begin
    finally:
        timer.cancel()
        signal.signal(signal.SIGINT, previous)
    # Seen within 50 ms of work, where the batch takes 4 s: the margin is
    # for a loaded machine.
    assert elapsed < 1.5, "interrupted after %.2f s of a %.1f s batch" % (
        elapsed, count * per_item)


def _raise_interrupted(signum, frame):
    raise Interrupted()
