#!/usr/bin/env bash
# Installs hopwise into a temporary prefix, then builds the consumer against
# it once with find_package and once with pkg-config, and runs both.
#   consumer_test.sh static BUILD_DIR WORK_DIR [CXXFLAGS]
#   consumer_test.sh shared SOURCE_DIR WORK_DIR [CXXFLAGS]   (builds a shared hopwise)
set -euo pipefail
here=$(cd "${BASH_SOURCE[0]%/*}" && pwd)
source "$here/../platform/common.sh"

mode=$1 tree=$2 work=$3 flags=${4:-}
require_tool pkg-config pkg-config
rm -rf "$work"
mkdir -p "$work"
prefix="$work/prefix"

if [[ "$mode" == shared ]]; then
  cmake -S "$tree" -B "$work/lib-build" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON \
    -DCMAKE_CXX_FLAGS="$flags" -DHOPWISE_PLATFORM_TESTS=OFF \
    -DHOPWISE_BUILD_TESTS=OFF -DHOPWISE_BUILD_FUZZ=OFF >"$work/lib.log" 2>&1 ||
    { cat "$work/lib.log"; fail "configuring the shared build"; }
  cmake --build "$work/lib-build" -j 4 >>"$work/lib.log" 2>&1 ||
    { cat "$work/lib.log"; fail "building the shared library"; }
  tree="$work/lib-build"
fi
cmake --install "$tree" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "installing"; }

expected=$'../../vesk/dravo/vesk.txt\nC:\\temp 7\n/cygdrive/d/vesk/dravo/vesk.txt'
libdir=$(dirname "$(find "$prefix" -name hopwise.pc | head -1)")/..
export LD_LIBRARY_PATH="$libdir${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"

# find_package
cmake -S "$here" -B "$work/consumer" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_FLAGS="$flags" \
  >"$work/consumer.log" 2>&1 ||
  { cat "$work/consumer.log"; fail "configuring the consumer with find_package"; }
cmake --build "$work/consumer" >>"$work/consumer.log" 2>&1 ||
  { cat "$work/consumer.log"; fail "building the consumer with find_package"; }
[[ "$("$work/consumer/consumer")" == "$expected" ]] || fail "find_package consumer printed: $("$work/consumer/consumer")"

# pkg-config
export PKG_CONFIG_PATH="$libdir/pkgconfig"
# shellcheck disable=SC2046
c++ -std=c++17 $flags -o "$work/consumer-pc" "$here/main.cpp" $(pkg-config --cflags --libs hopwise) ||
  fail "building the consumer with pkg-config"
[[ "$("$work/consumer-pc")" == "$expected" ]] || fail "pkg-config consumer printed: $("$work/consumer-pc")"

for program in hopwise hopwise-posix hopwise-win32; do
  [[ -x "$prefix/bin/$program" ]] || fail "$program not installed"
done

if [[ "$mode" == shared ]]; then
  # Only the public API leaves the shared library.
  lib=$(find "$prefix" -name 'libhopwise.so.*.*' | head -1)
  leaked=$(nm -D --defined-only -C "$lib" | awk '{ $1 = ""; $2 = ""; print }' |
    grep -v -E '^ *(_init|_fini|_edata|_end|__bss_start)$' |
    grep -v -E '(^| )hopwise::(Abs2Rel|Rel2Abs|GetCurrentDir|reference::Abs2Rel|reference::Rel2Abs)<' || true)
  [[ -z "$leaked" ]] || fail "symbols outside the public API exported: $leaked"
  echo "exported: $(nm -D --defined-only "$lib" | grep -c -E ' [TW] ') functions"
fi
echo "ok: $mode"
