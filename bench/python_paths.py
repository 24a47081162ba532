#!/usr/bin/python3
"""hopwise's Python module against posixpath and ntpath on realistic pairs.

The workload is PAIRS pairs (path, start) of absolute paths in source trees
under home directories, from a fixed seed: a file 2 to 8 components below a
prefix of its start, against one of 64 starts (a project, its build folder,
a folder deep inside, a home) that share a prefix of any depth with it. The
win32 workload is the same pairs under C:\\Users with backslashes. The
abspath rows resolve each path's relative form (os.path's relpath of the
pair) against its start.

Per call: a loop over the pairs calling f(path, start); once more with a
separator after each path, which makes hopwise take its normalised reading
rather than the literal conversions that normal paths get. Batch: the pairs
grouped by start, one relpath_many (abspath_many) per start, against a loop
of single os.path calls over the same groups. Every repetition visits the
pairs in a new order, the same for every row of that repetition, the floor's
too (the loop calling operator.is_, the cost of the loop and of a call). It
makes fresh copies of the strings in that order, and of each group's
together, as a program that lists a tree holds them. Results are freed after the
clock stops. Times are medians over the repetitions, in ns per path; the
results of every row are checked equal to os.path's first.

More rows: normpath of paths that need normalising (a path of the
workload with "/../x/./y" after it) and of plain ones; abspath of relative
paths with no start, which reads the current directory; relpath of the
files under /usr against /usr/share, per call and in batch; batches of 10
paths against a loop of single calls; normpath_many. Last, the busy-thread
check: relpath_many of 1,000,000 paths while another Python thread spins,
against the same batch alone (alternating, median of the repetitions),
which must take at most 1.2 times as long.

Usage: python_paths.py [--pairs N] [--repetitions R] [--busy-paths N]
"""
import argparse
import gc
import ntpath
import operator
import posixpath
import random
import os
import statistics
import sys
import threading
import time

import hopwise

WORDS = ["src", "lib", "include", "tests", "docs", "build", "core", "util", "net", "io",
         "parser", "render", "assets", "scripts", "config", "internal", "api", "v2", "common",
         "models", "views", "cache", "tools", "platform", "third_party", "generated"]
USERS = ["alice", "bob", "carol", "dmitri", "eve", "farah"]
PROJECTS = ["hopwise", "webshop", "compiler", "game-engine", "data_pipeline", "kernel-tools"]
EXTENSIONS = [".py", ".cpp", ".h", ".md", ".json", ".txt", ".rs", ".js"]


def workload(count, seed=20260214):
    rng = random.Random(seed)

    def tree(depth):
        return [rng.choice(WORDS) for _ in range(depth)]

    starts = []
    for _ in range(64):
        home = ["home", rng.choice(USERS)]
        project = home + ["work", rng.choice(PROJECTS)]
        kind = rng.random()
        if kind < 0.3:
            starts.append(project)
        elif kind < 0.5:
            starts.append(project + ["build"] + tree(rng.randrange(0, 3)))
        elif kind < 0.9:
            starts.append(project + tree(rng.randrange(1, 6)))
        else:
            starts.append(home)
    pairs = []
    for index in range(count):
        start = rng.choice(starts)
        keep = rng.randrange(2, len(start) + 1)  # the shared prefix
        below = tree(rng.randrange(1, 8))
        name = "%s_%d%s" % (rng.choice(WORDS), index % 997, rng.choice(EXTENSIONS))
        pairs.append(("/" + "/".join(start[:keep] + below + [name]), "/" + "/".join(start)))
    return pairs


def windows(pairs):
    def convert(path):
        return "C:\\Users" + path[len("/home"):].replace("/", "\\")
    return [(convert(path), convert(start)) for path, start in pairs]


def grouped(pairs):
    groups = {}
    for path, start in pairs:
        groups.setdefault(start, []).append(path)
    return list(groups.items())


def ended(pairs, sep):
    """The pairs with a separator after each path: no longer normal, they
    take the library's normalised reading instead of the literal one."""
    return [(path + sep, start) for path, start in pairs]


def per_call(function, pairs):
    return lambda: [function(path, start) for path, start in pairs]


def looped(function, groups):
    return lambda: [[function(path, start) for path in paths] for start, paths in groups]


def batched(many, groups):
    return lambda: [many(paths, start) for start, paths in groups]


def fresh(text):
    """A new str object equal to text."""
    return (text + "/")[:-1]


def measure(rows, pairs, repetitions):
    """{name: median ns per path}; each repetition shuffles the pairs (and
    so the groups) once for all rows."""
    times = {name: [] for name, _ in rows}
    for repetition in range(repetitions):
        order = list(pairs)
        random.Random(repetition).shuffle(order)
        groups = [(fresh(start), [fresh(path) for path in paths])
                  for start, paths in grouped(order)]
        order = [(fresh(path), fresh(start)) for path, start in order]
        for name, make in rows:
            run = make(order, groups)
            gc.collect()
            gc.disable()
            begin = time.perf_counter_ns()
            results = run()
            elapsed = time.perf_counter_ns() - begin
            del results
            gc.enable()
            times[name].append(elapsed / len(pairs))
    return {name: statistics.median(values) for name, values in times.items()}


def relative_of(peer, pairs):
    """{(path, start): the path relative to its start}, for the abspath rows."""
    return {pair: peer.relpath(*pair) for pair in pairs}


def check(ours, peer, pairs, relative):
    groups = grouped(pairs)
    assert [ours.relpath(p, s) for p, s in pairs] == [relative[p, s] for p, s in pairs]
    assert [ours.relpath_many(ps, s) for s, ps in groups] == [
        [relative[p, s] for p in ps] for s, ps in groups]
    ends = ended(pairs, peer.sep)
    assert [ours.relpath(p, s) for p, s in ends] == [peer.relpath(p, s) for p, s in ends]
    for resolved in (pairs, [(relative[pair], pair[1]) for pair in pairs]):
        assert [ours.abspath(p, s) for p, s in resolved] == [
            peer.normpath(peer.join(s, p)) for p, s in resolved]
        assert [ours.abspath_many(ps, s) for s, ps in grouped(resolved)] == [
            [peer.normpath(peer.join(s, p)) for p in ps] for s, ps in grouped(resolved)]


def style_rows(label, ours, peer, relative):
    def peer_abspath(path, start):
        return peer.normpath(peer.join(start, path))

    # The pairs of the order (and of its groups) with each path relative to
    # its start, as new strings: what the abspath rows resolve.
    def resolving(order):
        return [(fresh(relative[path, start]), start) for path, start in order]

    def resolving_groups(groups):
        return [(start, [fresh(relative[path, start]) for path in paths])
                for start, paths in groups]
    return [
        ("%s floor: loop calling operator.is_" % label,
         lambda order, groups: per_call(operator.is_, order)),
        ("%s %s.relpath per call" % (label, peer.__name__),
         lambda order, groups: per_call(peer.relpath, order)),
        ("%s hopwise relpath per call" % label,
         lambda order, groups: per_call(ours.relpath, order)),
        ("%s %s.relpath per call, a separator at the end" % (label, peer.__name__),
         lambda order, groups: per_call(peer.relpath, ended(order, peer.sep))),
        ("%s hopwise relpath per call, a separator at the end" % label,
         lambda order, groups: per_call(ours.relpath, ended(order, peer.sep))),
        ("%s loop of %s.relpath by start" % (label, peer.__name__),
         lambda order, groups: looped(peer.relpath, groups)),
        ("%s hopwise relpath_many by start" % label,
         lambda order, groups: batched(ours.relpath_many, groups)),
        ("%s %s.normpath(join(start, path)) per call" % (label, peer.__name__),
         lambda order, groups: per_call(peer_abspath, resolving(order))),
        ("%s hopwise abspath per call" % label,
         lambda order, groups: per_call(ours.abspath, resolving(order))),
        ("%s loop of %s.normpath(join()) by start" % (label, peer.__name__),
         lambda order, groups: looped(peer_abspath, resolving_groups(groups))),
        ("%s hopwise abspath_many by start" % label,
         lambda order, groups: batched(ours.abspath_many, resolving_groups(groups))),
    ]


def usr_pairs(limit):
    """The files under /usr (at most limit), each with /usr/share as its
    start: real names, depths and prefixes."""
    found = []
    for root, _, files in os.walk("/usr"):
        found.extend(os.path.join(root, name) for name in files)
        if len(found) >= limit:
            break
    found.sort()
    return [(path, "/usr/share") for path in found[:limit]]


def chunks(pairs, size):
    """The pairs in groups of size paths with their (one) start."""
    return [(pairs[i][1], [path for path, _ in pairs[i:i + size]])
            for i in range(0, len(pairs), size)]


def extra_rows(label, ours, peer, real):
    """(name, make, speed-up against the row before or None, goal)."""
    sep = peer.sep

    def needing(order):
        return [fresh(path + sep + ".." + sep + "x" + sep + "." + sep + "y") for path, _ in order]

    def plain(order):
        return [fresh(path) for path, _ in order]

    def relative(order):
        return [fresh(path.split(sep, 3)[-1]) for path, _ in order]

    def singles(function, texts):
        return lambda: [function(text) for text in texts]

    def of_ten(order):
        # The pairs in tens that share a start, as batches of 10 paths.
        groups = grouped(order)
        return [(start, paths[i:i + 10]) for start, paths in groups
                for i in range(0, len(paths), 10)]

    rows = [
        ("%s %s.normpath, paths needing it" % (label, peer.__name__),
         lambda order, groups: singles(peer.normpath, needing(order)), 2),
        ("%s hopwise normpath, paths needing it" % label,
         lambda order, groups: singles(ours.normpath, needing(order)), None),
        ("%s %s.normpath, plain paths" % (label, peer.__name__),
         lambda order, groups: singles(peer.normpath, plain(order)), 3),
        ("%s hopwise normpath, plain paths" % label,
         lambda order, groups: singles(ours.normpath, plain(order)), None),
        ("%s hopwise normpath_many, plain paths" % label,
         lambda order, groups: (lambda texts: lambda: ours.normpath_many(texts))(plain(order)),
         None),
        ("%s %s.abspath, relative, no start" % (label, peer.__name__),
         lambda order, groups: singles(peer.abspath, relative(order)), 5),
        ("%s hopwise abspath, relative, no start" % label,
         lambda order, groups: singles(ours.abspath, relative(order)), None),
        ("%s hopwise relpath per call (the floor of batches of 10)" % label,
         lambda order, groups: looped(ours.relpath, of_ten(order)), 1),
        ("%s hopwise relpath_many, batches of 10" % label,
         lambda order, groups: batched(ours.relpath_many, of_ten(order)), None),
    ]
    if real:
        rows += [
            ("%s %s.relpath, files of /usr" % (label, peer.__name__),
             lambda order, groups: per_call(peer.relpath, real), 12),
            ("%s hopwise relpath, files of /usr" % label,
             lambda order, groups: per_call(ours.relpath, real), None),
            ("%s loop of %s.relpath, files of /usr" % (label, peer.__name__),
             lambda order, groups: looped(peer.relpath, chunks(real, 1000)), 16),
            ("%s hopwise relpath_many, files of /usr" % label,
             lambda order, groups: batched(ours.relpath_many, chunks(real, 1000)), None),
        ]
    return rows


def busy_ratio(count, repetitions):
    """relpath_many of count paths with one other Python thread spinning,
    against alone: the median ratio of the two times."""
    pairs = workload(count)
    start = pairs[0][1]
    paths = [path for path, _ in pairs]
    hopwise.posix.relpath_many(paths[:1000], start)
    stop = []

    def spin():
        while not stop:
            pass

    alone, busy = [], []
    for _ in range(repetitions):
        begin = time.perf_counter()
        hopwise.posix.relpath_many(paths, start)
        alone.append(time.perf_counter() - begin)
        thread = threading.Thread(target=spin)
        thread.start()
        time.sleep(0.01)
        begin = time.perf_counter()
        hopwise.posix.relpath_many(paths, start)
        busy.append(time.perf_counter() - begin)
        stop.append(True)
        thread.join()
        stop.clear()
    return statistics.median(alone), statistics.median(busy)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--pairs", type=int, default=100000)
    parser.add_argument("--repetitions", type=int, default=5)
    parser.add_argument("--busy-paths", type=int, default=1000000)
    args = parser.parse_args()
    posix_pairs = workload(args.pairs)
    win_pairs = windows(posix_pairs)
    relatives = {"posix": relative_of(posixpath, posix_pairs),
                 "win32": relative_of(ntpath, win_pairs)}
    check(hopwise.posix, posixpath, posix_pairs, relatives["posix"])
    check(hopwise.win32, ntpath, win_pairs, relatives["win32"])
    paths = sum(len(p) for p, _ in posix_pairs) / len(posix_pairs)
    starts = sum(len(s) for _, s in posix_pairs) / len(posix_pairs)
    rels = sum(len(r) for r in relatives["posix"].values()) / len(posix_pairs)
    print("hopwise %s, Python %s; %d pairs, bytes on average: %.0f a path, %.0f a start, "
          "%.0f a relative path; median of %d repetitions; results checked equal to os.path's"
          % (hopwise.__version__, sys.version.split()[0], args.pairs, paths, starts, rels,
             args.repetitions))
    print("%-62s %8s %9s" % ("ns per path", "time", "speed-up"))
    ratios = []
    real = usr_pairs(args.pairs)
    for label, ours, peer, pairs in (("posix", hopwise.posix, posixpath, posix_pairs),
                                     ("win32", hopwise.win32, ntpath, win_pairs)):
        real_pairs = real if label == "posix" else None
        if real_pairs:
            assert [ours.relpath(p, s) for p, s in real_pairs] == [
                peer.relpath(p, s) for p, s in real_pairs]
        rows = style_rows(label, ours, peer, relatives[label])
        extras = extra_rows(label, ours, peer, real_pairs)
        goals = {name: goal for name, _, goal in extras}
        rows += [(name, make) for name, make, _ in extras]
        medians = measure(rows, pairs, args.repetitions)
        names = [name for name, _ in rows]
        for index, name in enumerate(names):
            speedup = ""
            if "hopwise" in name and "floor of" not in name:
                speedup = "%.1fx" % (medians[names[index - 1]] / medians[name])
            print("%-62s %8.0f %9s" % (name, medians[name], speedup))
        ratios.append(("%s relpath per call" % label, medians[names[1]] / medians[names[2]], 12))
        ratios.append(("%s relpath_many" % label, medians[names[5]] / medians[names[6]], 16))
        ratios.append(("%s abspath per call" % label, medians[names[7]] / medians[names[8]], 5))
        for index, name in enumerate(names):
            if goals.get(name) is not None:
                ratios.append((names[index + 1].replace(" hopwise", ""),
                               medians[name] / medians[names[index + 1]], goals[name]))
    print()
    for name, ratio, goal in ratios:
        print("%-66s %6.1f times as fast (goal %d): %s"
              % (name, ratio, goal, "met" if ratio >= goal else "NOT MET"))
    if args.busy_paths:
        alone, busy = busy_ratio(args.busy_paths, args.repetitions)
        print("relpath_many of %d paths: %.3f s alone, %.3f s beside a busy thread: %.2fx "
              "(goal at most 1.2): %s" % (args.busy_paths, alone, busy, busy / alone,
                                          "met" if busy / alone <= 1.2 else "NOT MET"))


if __name__ == "__main__":
    main()
