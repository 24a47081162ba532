"""Many threads converting at once, single calls and batches, get what one
thread gets."""
import threading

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
