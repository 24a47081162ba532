#!/usr/bin/env bash
# vendored_test.sh SOURCE_DIR WORK_DIR: builds the parent project above with
# CI set, then checks that hopwise's sources got no -Werror, that GoogleTest
# was never looked for, and that the parent's install holds only its own
# program. Also checks that hopwise on its own honours
# --compile-no-warning-as-error under CI.
set -euo pipefail
here=$(cd "${BASH_SOURCE[0]%/*}" && pwd)
source "$here/../platform/common.sh"

source_dir=$1 work=$2
rm -rf "$work"
mkdir -p "$work"
export CI=true

cmake -S "$here" -B "$work/parent" -DHOPWISE_SOURCE_DIR="$source_dir" \
  -DCMAKE_BUILD_TYPE=Release >"$work/parent.log" 2>&1 ||
  { cat "$work/parent.log"; fail "configuring the parent"; }
cmake --build "$work/parent" -j 4 >>"$work/parent.log" 2>&1 ||
  { cat "$work/parent.log"; fail "building the parent"; }
cmake --build "$work/parent" --target run >>"$work/parent.log" 2>&1 ||
  { cat "$work/parent.log"; fail "the parent's own run target"; }

commands="$work/parent/compile_commands.json"
grep -q '"file": ".*/src/fast.cpp"' "$commands" || fail "hopwise's sources were not compiled"
if grep -E -e '-Werror|-WX' "$commands" >/dev/null; then
  fail "the parent's build of hopwise has warnings as errors"
fi
if grep -E '^GTest_DIR|^benchmark_DIR' "$work/parent/CMakeCache.txt" >/dev/null; then
  fail "GoogleTest or Google Benchmark was looked for"
fi
for target in hopwise-cli hopwise-posix hopwise-tests hopwise-run; do
  if cmake --build "$work/parent" --target help | grep -q -E "^\.\.\. $target\$"; then
    fail "the parent got hopwise's target $target"
  fi
done

cmake --install "$work/parent" --prefix "$work/prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "installing the parent"; }
installed=$(cd "$work/prefix" && find . -type f -o -type l | sort)
[[ "$installed" == "./bin/parent-app" ]] || fail "the parent installed: $installed"

# hopwise as the top-level project: CI makes warnings errors, and CMake's
# own switch takes that back.
cmake -S "$source_dir" -B "$work/top" -DHOPWISE_BUILD_TESTS=OFF -DHOPWISE_BUILD_BENCH=OFF \
  -DHOPWISE_BUILD_FUZZ=OFF >"$work/top.log" 2>&1 || { cat "$work/top.log"; fail "configuring"; }
grep -q -- '-Werror' "$work/top/src/CMakeFiles/hopwise.dir/flags.make" ||
  fail "CI does not make warnings errors in hopwise's own build"
cmake -S "$source_dir" -B "$work/top-nowerror" --compile-no-warning-as-error \
  -DHOPWISE_BUILD_TESTS=OFF -DHOPWISE_BUILD_BENCH=OFF -DHOPWISE_BUILD_FUZZ=OFF \
  >"$work/top.log" 2>&1 || { cat "$work/top.log"; fail "configuring"; }
if grep -q -- '-Werror' "$work/top-nowerror/src/CMakeFiles/hopwise.dir/flags.make"; then
  fail "--compile-no-warning-as-error left -Werror in place"
fi
echo "ok: vendored"
