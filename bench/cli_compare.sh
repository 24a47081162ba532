#!/usr/bin/env bash
# Whole-process speed of `hopwise rel` against GNU realpath (through xargs)
# and a Python loop over posixpath.relpath, on 200,000 absolute paths of
# about 50 bytes (fixed seed). Checks that the three agree where their rules
# do (no "." or ".." components, no path equal to the base), then prints the
# median of several runs of each and the ratios.
#   bench/cli_compare.sh [HOPWISE_BINARY] [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
hopwise=${1:-$here/../build/bench/apps/hopwise}
runs=${2:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
base=/srv/data/projects/alpha

python3 - "$work/paths" "$base" <<'PY'
import random, sys
random.seed(20261222)
out, base = sys.argv[1], sys.argv[2].strip("/").split("/")
alphabet = "abcdefghijklmnopqrstuvwxyz0123456789_-"
def name():
    return "".join(random.choice(alphabet) for _ in range(random.randint(3, 9)))
with open(out, "w") as f:
    for _ in range(200000):
        shared = base[:random.randint(0, len(base))]
        rest = [name() for _ in range(random.randint(1, 7))]
        parts = shared + rest
        path = "/" + "/".join(parts)
        while len(path) < 44:
            parts.append(name()); path = "/" + "/".join(parts)
        f.write(path + "\n")
PY

echo "input: $(wc -l <"$work/paths") paths, $(($(wc -c <"$work/paths") / $(wc -l <"$work/paths"))) bytes each on average"

run_hopwise() { "$hopwise" rel -b "$base" <"$work/paths" >"$work/out.hopwise"; }
run_realpath() { xargs -a "$work/paths" -d '\n' realpath -m -s --relative-to="$base" >"$work/out.realpath"; }
run_python() {
  python3 -c '
import posixpath, sys
base = sys.argv[1]
out = sys.stdout
for line in sys.stdin:
    out.write(posixpath.relpath(line.rstrip("\n"), base) + "\n")
' "$base" <"$work/paths" >"$work/out.python"
}

# Median wall time of a command, in seconds.
median() {
  local fn=$1 times=()
  for ((i = 0; i < runs; i++)); do
    local start end
    start=$(date +%s%N)
    "$fn"
    end=$(date +%s%N)
    times+=($(((end - start) / 1000)))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {printf "%.4f", a[int((NR+1)/2)]/1e6}'
}

t_hopwise=$(median run_hopwise)
t_realpath=$(median run_realpath)
t_python=$(median run_python)

for other in realpath python; do
  if ! cmp -s "$work/out.hopwise" "$work/out.$other"; then
    echo "MISMATCH: hopwise and $other differ:"
    diff "$work/out.hopwise" "$work/out.$other" | head -5
    exit 1
  fi
done
echo "outputs: identical for all three"
printf '%-32s %8s s\n' "hopwise rel" "$t_hopwise" "xargs realpath -m -s" "$t_realpath" \
  "python posixpath.relpath loop" "$t_python"
awk -v h="$t_hopwise" -v r="$t_realpath" -v p="$t_python" 'BEGIN {
  printf "realpath / hopwise: %.1f (target >= 5)\n", r / h
  printf "python / hopwise:   %.1f (target >= 50)\n", p / h
}'
