#!/usr/bin/env bash
# vendored_test.sh SOURCE_DIR WORK_DIR: builds the parent project above with
# CI set, then checks that hopwise's sources got no -Werror and the parent's
# C++ standard, that GoogleTest was never looked for, and that the parent's
# install holds only its own program. Also checks that hopwise on its own
# keeps warnings as warnings under CI, and builds its library with flags
# such as a distribution's; and that the presets' switch makes them errors,
# which --compile-no-warning-as-error takes back. (A bare -Werror, that is:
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

# hopwise as the top-level project, built as a distribution's CI service
# builds it: CI set, flags of its own. Warnings stay warnings, and with GCC
# the library has no useless cast (a warning such flags may hold).
extra_flags=()
if "${CXX:-c++}" -Werror -Werror=useless-cast -fsyntax-only -x c++ /dev/null 2>/dev/null; then
  extra_flags=(-DCMAKE_CXX_FLAGS=-Werror=useless-cast)
fi
cmake -S "$source_dir" -B "$work/top" -DBUILD_TESTING=OFF "${extra_flags[@]}" \
  >"$work/top.log" 2>&1 || { cat "$work/top.log"; fail "configuring"; }
if grep -q -E -e "$bare_werror" "$work/top/src/CMakeFiles/hopwise.dir/flags.make"; then
  fail "CI in the environment made warnings errors in hopwise's own build"
fi
grep -q -e '-Wconversion' "$work/top/src/CMakeFiles/hopwise.dir/flags.make" ||
  fail "hopwise's own build has no warning flags"
cmake --build "$work/top" --target hopwise >>"$work/top.log" 2>&1 ||
  { cat "$work/top.log"; fail "building the library with ${extra_flags[*]:-its own flags}"; }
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
# The presets' switch makes warnings errors, and CMake's own takes that back.
cmake -S "$source_dir" -B "$work/top-werror" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
  -DBUILD_TESTING=OFF >"$work/top.log" 2>&1 || { cat "$work/top.log"; fail "configuring"; }
grep -q -E -e "$bare_werror" "$work/top-werror/src/CMakeFiles/hopwise.dir/flags.make" ||
  fail "CMAKE_COMPILE_WARNING_AS_ERROR does not make warnings errors in hopwise's own build"
cmake -S "$source_dir" -B "$work/top-nowerror" --compile-no-warning-as-error \
  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DBUILD_TESTING=OFF >"$work/top.log" 2>&1 ||
  { cat "$work/top.log"; fail "configuring"; }
if grep -q -E -e "$bare_werror" "$work/top-nowerror/src/CMakeFiles/hopwise.dir/flags.make"; then
  fail "--compile-no-warning-as-error left -Werror in place"
fi
echo "ok: vendored"
