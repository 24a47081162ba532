# Helpers of the platform tests. A missing tool makes a test skip (status 77,
# which CTest reports as skipped) unless CI is set, where it fails.

skip_or_fail() {
  if [[ -n "${CI:-}" ]]; then
    echo "FAIL: $* (CI is set, so the platform tests must run)" >&2
    exit 1
  fi
  echo "SKIPPED: $*" >&2
  exit 77
}

# require_tool NAME PACKAGE [CANDIDATE...]: sets TOOL to the first candidate
# found (NAME itself when none is given).
require_tool() {
  local name=$1 package=$2
  shift 2
  local candidate
  for candidate in "${@:-$name}"; do
    if command -v "$candidate" >/dev/null 2>&1; then
      TOOL=$(command -v "$candidate")
      return 0
    fi
  done
  skip_or_fail "$name not found; install Debian's $package"
}

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# expect_run STATUS EXPECTED_FILE OUT ERR: compares a finished run with its
# expected status and its expected standard output, byte for byte.
expect_run() {
  local want_status=$1 want_out=$2 got_status=$3 out=$4 err=$5
  if [[ "$got_status" != "$want_status" ]]; then
    echo "--- stderr:" >&2; cat "$err" >&2
    fail "status $got_status, expected $want_status"
  fi
  if ! cmp -s "$want_out" "$out"; then
    echo "--- expected ($(wc -c <"$want_out") bytes):" >&2; od -c "$want_out" | tail -5 >&2
    echo "--- got ($(wc -c <"$out") bytes):" >&2; od -c "$out" | tail -5 >&2
    fail "standard output differs from $want_out"
  fi
}

# The nested builds run as many jobs as the build around them:
# CMAKE_BUILD_PARALLEL_LEVEL (which cmake --build reads), or else a Debian
# build's parallel=N; with neither, one at a time, as cmake --build does.
follow_build_parallelism() {
  local option
  if [[ -z "${CMAKE_BUILD_PARALLEL_LEVEL:-}" ]]; then
    for option in ${DEB_BUILD_OPTIONS:-}; do
      if [[ "$option" =~ ^parallel=([0-9]+)$ ]]; then
        export CMAKE_BUILD_PARALLEL_LEVEL=${BASH_REMATCH[1]}
      fi
    done
  fi
}
