#!/usr/bin/env bash
# meson_test.sh SOURCE_DIR WORK_DIR: a Meson project with hopwise as its
# CMake subproject (subprojects/hopwise, a link to SOURCE_DIR) builds and
# runs the C++ consumer; the subproject's build has the library and
# nothing else of hopwise's, and never looked for GoogleTest.
set -euo pipefail
here=$(cd "${BASH_SOURCE[0]%/*}" && pwd)
source "$here/../platform/common.sh"
follow_build_parallelism

source_dir=$1 work=$2
require_tool meson meson
require_tool ninja ninja-build
rm -rf "$work"
mkdir -p "$work/project/subprojects"
cp "$here/meson.build" "$here/../consumer/main.cpp" "$work/project/"
ln -s "$source_dir" "$work/project/subprojects/hopwise"

jobs=()
[[ -n "${CMAKE_BUILD_PARALLEL_LEVEL:-}" ]] && jobs=(-j "$CMAKE_BUILD_PARALLEL_LEVEL")
meson setup "$work/build" "$work/project" >"$work/meson.log" 2>&1 ||
  { cat "$work/meson.log"; fail "meson setup"; }
meson compile -C "$work/build" "${jobs[@]}" >>"$work/meson.log" 2>&1 ||
  { cat "$work/meson.log"; fail "meson compile"; }

expected=$'../../vesk/dravo/vesk.txt\nC:\\temp 7\n/cygdrive/d/vesk/dravo/vesk.txt'
got=$("$work/build/consumer") || fail "the consumer failed: $got"
[[ "$got" == "$expected" ]] || fail "the consumer printed: $got"

cache=$(find "$work/build" -path '*hopwise*' -name CMakeCache.txt | head -1)
[[ -n "$cache" ]] || fail "no CMake build of the subproject under $work/build"
if grep -E '^(GTest_DIR|benchmark_DIR)' "$cache" >/dev/null; then
  fail "the subproject looked for GoogleTest or Google Benchmark"
fi
for option in HOPWISE_BUILD_PROGRAMS HOPWISE_BUILD_TOOLS HOPWISE_BUILD_TESTS HOPWISE_INSTALL; do
  grep -q -x "$option:BOOL=OFF" "$cache" || fail "the subproject has $(grep "^$option:" "$cache")"
done
# Meson builds every target of the subproject it knows: only the library.
built=$(cd "$work/build" && find . -type f \( -name 'hopwise' -o -name 'hopwise-*' -o -name '*hopwise-tests*' \) | sort)
[[ -z "$built" ]] || fail "the subproject built programs: $built"
echo "ok: meson"
