#!/usr/bin/env bash
# Whole-process speed of the hopwise command against GNU realpath (through
# xargs), a Python loop over posixpath, and cat of the same file as the
# floor, on 2,000,000 absolute paths of about 50 bytes (fixed seed):
#   rel  the paths relative to a base directory;
#   abs  those relative paths resolved against the base again;
#   start-up  1,000 runs converting one path, against realpath.
# Checks that the programs agree (no "." or ".." components, no path equal
# to the base, so their rules coincide), then prints medians, ratios and
# the peak resident set of hopwise.
#   mixed  as many paths, half with a ".", ".." or "//", relative to the
#          base, against cat of them (and checked against Python).
#   bench/cli_compare.sh [HOPWISE_BINARY] [RUNS] [SLOW_RUNS]
# RUNS runs of hopwise and cat (default 5), SLOW_RUNS of realpath and
# Python (default 3).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
hopwise=${1:-$here/../build/bench/apps/hopwise}
runs=${2:-5}
slow_runs=${3:-3}
lines=${HOPWISE_BENCH_LINES:-2000000}  # fewer to try the script out
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
base=/srv/data/projects/alpha
# realpath resolves relative paths against the current directory only: it
# runs in a real directory standing for the base, its results prefixed.
mkdir -p "$work/root$base"

python3 - "$work/paths" "$base" "$lines" <<'PY'
import random, sys
random.seed(20261222)
out, base, lines = sys.argv[1], sys.argv[2].strip("/").split("/"), int(sys.argv[3])
alphabet = "abcdefghijklmnopqrstuvwxyz0123456789_-"
def name():
    return "".join(random.choice(alphabet) for _ in range(random.randint(3, 9)))
with open(out, "w") as f:
    for _ in range(lines):
        shared = base[:random.randint(0, len(base))]
        rest = [name() for _ in range(random.randint(1, 7))]
        parts = shared + rest
        path = "/" + "/".join(parts)
        while len(path) < 44:
            parts.append(name()); path = "/" + "/".join(parts)
        f.write(path + "\n")
PY
"$hopwise" rel -b "$base" <"$work/paths" >"$work/relpaths"

# The mixed paths: as many, of 1 to 12 names of 1 to 20 bytes, sharing a
# prefix of any depth with the base, every second one with a ".", a ".."
# after a name of its own or a "//" (never leading, where realpath and
# posixpath differ).
python3 - "$work/mixed" "$base" "$lines" <<'PY'
import random, sys
random.seed(20270105)
out, base, lines = sys.argv[1], sys.argv[2].strip("/").split("/"), int(sys.argv[3])
alphabet = "abcdefghijklmnopqrstuvwxyz0123456789_-"
def name():
    return "".join(random.choice(alphabet) for _ in range(random.randint(1, 20)))
with open(out, "w") as f:
    for i in range(lines):
        depth = random.randint(1, 12)
        parts = base[:random.randint(0, min(depth, len(base)))]
        parts += [name() for _ in range(depth - len(parts))]
        if i % 2:
            at = random.randint(1, len(parts)) if len(parts) > 1 else 1
            kind = random.randrange(3) if len(parts) > 1 else random.randrange(2)
            noise = ["."] if kind == 0 else [name(), ".."] if kind == 1 else [""]
            if kind == 2 and at == len(parts):
                at -= 1
            parts = parts[:at] + noise + parts[at:]
        f.write("/" + "/".join(parts) + "\n")
PY

echo "input: $(wc -l <"$work/paths") paths, $(($(wc -c <"$work/paths") / $(wc -l <"$work/paths"))) bytes each on average"

py_rel='
import posixpath, sys
base, out = sys.argv[1], sys.stdout
for line in sys.stdin:
    out.write(posixpath.relpath(line.rstrip("\n"), base) + "\n")
'
py_abs='
import posixpath, sys
base, out = sys.argv[1], sys.stdout
for line in sys.stdin:
    out.write(posixpath.normpath(posixpath.join(base, line.rstrip("\n"))) + "\n")
'
run_cat() { cat <"$work/paths" >"$work/out.cat"; }
run_cat_mixed() { cat <"$work/mixed" >"$work/out.cat"; }
run_hopwise_mixed() { "$hopwise" rel -b "$base" <"$work/mixed" >"$work/out.hopwise.mixed"; }
run_hopwise_rel() { "$hopwise" rel -b "$base" <"$work/paths" >"$work/out.hopwise.rel"; }
run_hopwise_abs() { "$hopwise" abs -b "$base" <"$work/relpaths" >"$work/out.hopwise.abs"; }
run_realpath_rel() {
  xargs -a "$work/paths" -d '\n' realpath -m -s --relative-to="$base" >"$work/out.realpath.rel"
}
run_realpath_abs() {
  (cd "$work/root$base" && xargs -a "$work/relpaths" -d '\n' realpath -m -s --) >"$work/out.realpath.abs"
}
run_python_rel() { python3 -c "$py_rel" "$base" <"$work/paths" >"$work/out.python.rel"; }
run_python_abs() { python3 -c "$py_abs" "$base" <"$work/relpaths" >"$work/out.python.abs"; }

# Median wall time of a command over n runs, in seconds.
median() {
  local fn=$1 n=$2 times=()
  for ((i = 0; i < n; i++)); do
    local start end
    start=$(date +%s%N)
    "$fn"
    end=$(date +%s%N)
    times+=($(((end - start) / 1000)))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {printf "%.4f", a[int((NR+1)/2)]/1e6}'
}

t_cat=$(median run_cat "$runs")
t_hopwise_rel=$(median run_hopwise_rel "$runs")
t_hopwise_abs=$(median run_hopwise_abs "$runs")
t_cat_mixed=$(median run_cat_mixed "$runs")
t_hopwise_mixed=$(median run_hopwise_mixed "$runs")
t_realpath_rel=$(median run_realpath_rel "$slow_runs")
t_realpath_abs=$(median run_realpath_abs "$slow_runs")
t_python_rel=$(median run_python_rel "$slow_runs")
t_python_abs=$(median run_python_abs "$slow_runs")

sed "s|^$work/root||" "$work/out.realpath.abs" >"$work/out.realpath.abs.stripped"
mv "$work/out.realpath.abs.stripped" "$work/out.realpath.abs"
for dir in rel abs; do
  for other in realpath python; do
    if ! cmp -s "$work/out.hopwise.$dir" "$work/out.$other.$dir"; then
      echo "MISMATCH: hopwise $dir and $other differ:"
      diff "$work/out.hopwise.$dir" "$work/out.$other.$dir" | head -5
      exit 1
    fi
  done
done
cmp -s "$work/out.hopwise.abs" "$work/paths" || { echo "MISMATCH: abs does not undo rel"; exit 1; }
python3 -c "$py_rel" "$base" <"$work/mixed" >"$work/out.python.mixed"
if ! cmp -s "$work/out.hopwise.mixed" "$work/out.python.mixed"; then
  echo "MISMATCH: hopwise rel and python differ on the mixed paths:"
  diff "$work/out.hopwise.mixed" "$work/out.python.mixed" | head -5
  exit 1
fi
echo "outputs: identical for all three in both directions; abs undoes rel"

# Start-up: one path per run.
startup_hopwise=("$hopwise" rel -b /a/b /a/c/d)
startup_realpath=(realpath -m -s --relative-to=/a/b /a/c/d)
if command -v hyperfine >/dev/null; then
  hyperfine -N --warmup 50 --runs 1000 --export-json "$work/startup.json" \
    "${startup_hopwise[*]}" "${startup_realpath[*]}" >/dev/null 2>&1
  read -r s_hopwise s_realpath < <(python3 -c '
import json, sys
r = json.load(open(sys.argv[1]))["results"]
print(" ".join("%.6f" % x["median"] for x in r))' "$work/startup.json")
  startup_how="hyperfine -N, 1,000 runs each, median"
else
  startup_loop() {
    local start end
    start=$(date +%s%N)
    for ((i = 0; i < 1000; i++)); do "$@" >/dev/null; done
    end=$(date +%s%N)
    awk -v ns=$((end - start)) 'BEGIN {printf "%.6f", ns / 1e9 / 1000}'
  }
  s_hopwise=$(startup_loop "${startup_hopwise[@]}")
  s_realpath=$(startup_loop "${startup_realpath[@]}")
  startup_how="a shell loop of 1,000 runs each, mean"
fi

# Peak resident set of hopwise rel on the whole file.
if [[ -x /usr/bin/time ]]; then
  rss=$(/usr/bin/time -f %M "$hopwise" rel -b "$base" <"$work/paths" 2>&1 >/dev/null)
else
  rss=$(python3 -c '
import resource, subprocess, sys
subprocess.run(sys.argv[1:4], stdin=open(sys.argv[4]), stdout=subprocess.DEVNULL, check=True)
print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)' "$hopwise" rel -b "$base" "$work/paths")
fi

echo
echo "$lines paths, median of $runs runs (hopwise, cat) and $slow_runs (realpath, Python):"
printf '  %-44s %9s s\n' \
  "cat (the floor)" "$t_cat" \
  "hopwise rel -b DIR" "$t_hopwise_rel" \
  "xargs realpath -m -s --relative-to=DIR" "$t_realpath_rel" \
  "python posixpath.relpath loop" "$t_python_rel" \
  "hopwise abs -b DIR" "$t_hopwise_abs" \
  "(cd DIR && xargs realpath -m -s)" "$t_realpath_abs" \
  "python posixpath.normpath(join) loop" "$t_python_abs" \
  "cat of the mixed paths" "$t_cat_mixed" \
  "hopwise rel -b DIR, mixed paths" "$t_hopwise_mixed"
echo "start-up, one path ($startup_how):"
awk -v h="$s_hopwise" -v r="$s_realpath" 'BEGIN {
  printf "  %-44s %9.3f ms\n  %-44s %9.3f ms\n", "hopwise rel", h * 1000, "realpath --relative-to", r * 1000 }'
echo "peak resident set of hopwise rel: $rss KiB"
echo
awk -v c="$t_cat" -v hr="$t_hopwise_rel" -v ha="$t_hopwise_abs" -v rr="$t_realpath_rel" \
  -v ra="$t_realpath_abs" -v pr="$t_python_rel" -v pa="$t_python_abs" \
  -v sh="$s_hopwise" -v sr="$s_realpath" -v cm="$t_cat_mixed" -v hm="$t_hopwise_mixed" 'BEGIN {
  printf "rel: realpath / hopwise %6.1f  (target >= 20)\n", rr / hr
  printf "rel: python / hopwise   %6.1f  (target >= 100)\n", pr / hr
  printf "rel: hopwise / cat      %6.2f  (target <= 1.6)\n", hr / c
  printf "abs: realpath / hopwise %6.1f\n", ra / ha
  printf "abs: python / hopwise   %6.1f\n", pa / ha
  printf "abs: hopwise / cat      %6.2f  (target <= 1.8)\n", ha / c
  printf "mixed rel: hopwise / cat %5.2f  (target <= 8)\n", hm / cm
  printf "start-up: hopwise / realpath %5.2f  (target <= 1)\n", sh / sr
}'
