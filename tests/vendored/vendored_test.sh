#!/usr/bin/env bash
# vendored_test.sh SOURCE_DIR WORK_DIR: builds the parent project above with
# CI set, then checks that hopwise's sources got no -Werror and the parent's
# C++ standard, that GoogleTest was never looked for, and that the parent's
# install holds only its own program. Also checks that hopwise on its own
# honours --compile-no-warning-as-error under CI. (A bare -Werror, that is:
# the build's own CXXFLAGS may hold -Werror=format-security and the like.)
set -euo pipefail
here=$(cd "${BASH_SOURCE[0]%/*}" && pwd)
source "$here/../platform/common.sh"
follow_build_parallelism

source_dir=$1 work=$2
rm -rf "$work"
mkdir -p "$work"
export CI=true

cmake -S "$here" -B "$work/parent" -DHOPWISE_SOURCE_DIR="$source_dir" \
  -DCMAKE_BUILD_TYPE=Release >"$work/parent.log" 2>&1 ||
  { cat "$work/parent.log"; fail "configuring the parent"; }
cmake --build "$work/parent" >>"$work/parent.log" 2>&1 ||
  { cat "$work/parent.log"; fail "building the parent"; }
cmake --build "$work/parent" --target run >>"$work/parent.log" 2>&1 ||
  { cat "$work/parent.log"; fail "the parent's own run target"; }

bare_werror='(^|[[:space:]"])(-Werror|-WX)([[:space:]"]|$)'
commands="$work/parent/compile_commands.json"
grep -q '"file": ".*/src/fast.cpp"' "$commands" || fail "hopwise's sources were not compiled"
if grep -E -e "$bare_werror" "$commands" >/dev/null; then
  fail "the parent's build of hopwise has warnings as errors"
fi
fast_command=$(grep -B 3 '"file": ".*/src/fast.cpp"' "$commands" | grep '"command"')
if grep -q -e '-Wconversion' <<<"$fast_command"; then
  fail "hopwise's warning flags reached the parent's build: $fast_command"
fi
grep -q -E -e '-std=(c|gnu)\+\+20' <<<"$fast_command" ||
  fail "hopwise's sources are not built with the parent's C++20: $fast_command"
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
cmake -S "$source_dir" -B "$work/top" -DBUILD_TESTING=OFF >"$work/top.log" 2>&1 ||
  { cat "$work/top.log"; fail "configuring"; }
grep -q -E -e "$bare_werror" "$work/top/src/CMakeFiles/hopwise.dir/flags.make" ||
  fail "CI does not make warnings errors in hopwise's own build"
grep -q -e '-Wconversion' "$work/top/src/CMakeFiles/hopwise.dir/flags.make" ||
  fail "hopwise's own build has no warning flags"
# What a port or a distribution configures: with BUILD_TESTING=OFF nothing
# but the compiler is looked for, and no benchmark or fuzz target is built.
if grep -E '^GTest_DIR|^benchmark_DIR' "$work/top/CMakeCache.txt" >/dev/null; then
  fail "with BUILD_TESTING=OFF, GoogleTest or Google Benchmark was looked for"
fi
for target in hopwise-benchmarks hopwise-fuzz_abs2rel hopwise-tests; do
  if cmake --build "$work/top" --target help | grep -q -E "^\.\.\. $target\$"; then
    fail "with BUILD_TESTING=OFF, the build has $target"
  fi
done
cmake -S "$source_dir" -B "$work/top-nowerror" --compile-no-warning-as-error -DBUILD_TESTING=OFF \
  >"$work/top.log" 2>&1 || { cat "$work/top.log"; fail "configuring"; }
if grep -q -E -e "$bare_werror" "$work/top-nowerror/src/CMakeFiles/hopwise.dir/flags.make"; then
  fail "--compile-no-warning-as-error left -Werror in place"
fi
echo "ok: vendored"
