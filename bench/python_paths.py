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

Usage: python_paths.py [--pairs N] [--repetitions R]
"""
import argparse
import gc
import ntpath
import operator
import posixpath
import random
import statistics
import sys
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


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--pairs", type=int, default=100000)
    parser.add_argument("--repetitions", type=int, default=5)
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
    for label, ours, peer, pairs in (("posix", hopwise.posix, posixpath, posix_pairs),
                                     ("win32", hopwise.win32, ntpath, win_pairs)):
        rows = style_rows(label, ours, peer, relatives[label])
        medians = measure(rows, pairs, args.repetitions)
        names = [name for name, _ in rows]
        for index, name in enumerate(names):
            speedup = ""
            if "hopwise" in name:
                speedup = "%.1fx" % (medians[names[index - 1]] / medians[name])
            print("%-62s %8.0f %9s" % (name, medians[name], speedup))
        ratios.append(("%s relpath per call" % label, medians[names[1]] / medians[names[2]], 5))
        ratios.append(("%s relpath_many" % label, medians[names[5]] / medians[names[6]], 20))
    print()
    for name, ratio, goal in ratios:
        print("%-30s %6.1f times faster than os.path (goal %d): %s"
              % (name, ratio, goal, "met" if ratio >= goal else "NOT MET"))


if __name__ == "__main__":
    main()
