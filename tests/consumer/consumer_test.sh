#!/usr/bin/env bash
# Installs hopwise into a temporary prefix, checks what was installed, then
# builds the C++ and the C consumer against it once with find_package and
# once with pkg-config, and runs them.
#   consumer_test.sh static BUILD_DIR WORK_DIR [FLAGS]
#   consumer_test.sh shared SOURCE_DIR WORK_DIR [FLAGS]   (builds a shared hopwise)
# FLAGS are the compiler flags of the build under test (a sanitizer build's
# library needs its runtime in the consumers too). HOPWISE_INSTALL_LIBDIR is
# the library folder of the install (lib unless the platform's is lib64).
set -euo pipefail
here=$(cd "${BASH_SOURCE[0]%/*}" && pwd)
source "$here/../platform/common.sh"

mode=$1 tree=$2 work=$3 flags=${4:-}
ld=${HOPWISE_INSTALL_LIBDIR:-lib}
require_tool pkg-config pkg-config
require_tool cc gcc
rm -rf "$work"
mkdir -p "$work"
prefix="$work/prefix"

if [[ "$mode" == shared ]]; then
  cmake -S "$tree" -B "$work/lib-build" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON \
    -DCMAKE_CXX_FLAGS="$flags" -DHOPWISE_PLATFORM_TESTS=OFF -DHOPWISE_BUILD_TESTS=OFF \
    -DHOPWISE_BUILD_BENCH=OFF -DHOPWISE_BUILD_FUZZ=OFF >"$work/lib.log" 2>&1 ||
    { cat "$work/lib.log"; fail "configuring the shared build"; }
  cmake --build "$work/lib-build" -j 4 >>"$work/lib.log" 2>&1 ||
    { cat "$work/lib.log"; fail "building the shared library"; }
  tree="$work/lib-build"
fi
cmake --install "$tree" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "installing"; }

# A default install: the command, its man page, the API headers, the
# library and the package files; no round-trip program, no internal header.
if [[ "$mode" == shared ]]; then
  libs="$ld/libhopwise.so
$ld/libhopwise.so.0.1
$ld/libhopwise.so.0.1.0"
else
  libs="$ld/libhopwise.a"
fi
expected_files=$(sort <<LIST
bin/hopwise
include/hopwise/export.h
include/hopwise/hopwise.h
include/hopwise/hopwise_c.h
include/hopwise/path.h
include/hopwise/strings.h
include/hopwise/version.h
$libs
$ld/cmake/hopwise/hopwiseConfig.cmake
$ld/cmake/hopwise/hopwiseConfigVersion.cmake
$ld/cmake/hopwise/hopwiseTargets-CONFIG.cmake
$ld/cmake/hopwise/hopwiseTargets.cmake
$ld/pkgconfig/hopwise.pc
share/man/man1/hopwise.1
LIST
)
installed=$(cd "$prefix" && find . \( -type f -o -type l \) | sed 's|^\./||' |
  sed -E 's/hopwiseTargets-[a-z]+\.cmake$/hopwiseTargets-CONFIG.cmake/' | sort)
[[ "$installed" == "$expected_files" ]] ||
  fail "installed files differ from the expected list:
$(diff <(echo "$expected_files") <(echo "$installed") || true)"

# Before 1.0 only the same minor version is compatible.
cmake -DVERSION_FILE="$prefix/$ld/cmake/hopwise/hopwiseConfigVersion.cmake" \
  -P "$here/check_version.cmake" || fail "the package's version rule"

expected=$'../../vesk/dravo/vesk.txt\nC:\\temp 7\n/cygdrive/d/vesk/dravo/vesk.txt'
expected_c=$'../../vesk/dravo/vesk.txt\nC:\\temp 7\nhopwise 0.1.0'
libdir="$prefix/$ld"
export LD_LIBRARY_PATH="$libdir${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
export PKG_CONFIG_PATH="$libdir/pkgconfig"

# find_package, C++ and C
for lang in cpp c; do
  src="$here" want="$expected" program=consumer
  if [[ "$lang" == c ]]; then
    src="$here/c" want="$expected_c" program=consumer-c
  fi
  cmake -S "$src" -B "$work/$lang" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_C_FLAGS="$flags" >"$work/$lang.log" 2>&1 ||
    { cat "$work/$lang.log"; fail "configuring the $lang consumer with find_package"; }
  cmake --build "$work/$lang" >>"$work/$lang.log" 2>&1 ||
    { cat "$work/$lang.log"; fail "building the $lang consumer with find_package"; }
  got=$("$work/$lang/$program") || fail "the $lang find_package consumer failed: $got"
  [[ "$got" == "$want" ]] || fail "the $lang find_package consumer printed: $got"
done

# pkg-config, C++ and C (the C program links the static library with the C
# driver, so the C++ runtime must come from Libs.private)
# shellcheck disable=SC2046
c++ -std=c++17 $flags -o "$work/consumer-pc" "$here/main.cpp" $(pkg-config --cflags --libs hopwise) ||
  fail "building the C++ consumer with pkg-config"
[[ "$("$work/consumer-pc")" == "$expected" ]] || fail "pkg-config consumer printed: $("$work/consumer-pc")"
# shellcheck disable=SC2046
cc -std=c11 -Wall -Wextra -Wpedantic -Werror $flags -o "$work/consumer-c-pc" "$here/c/main.c" \
  $(pkg-config --static --cflags --libs hopwise) || fail "building the C consumer with pkg-config"
got=$("$work/consumer-c-pc") || fail "the C pkg-config consumer failed: $got"
[[ "$got" == "$expected_c" ]] || fail "the C pkg-config consumer printed: $got"

if [[ "$mode" == shared ]]; then
  lib="$libdir/libhopwise.so.0.1.0"
  soname=$(readelf -d "$lib" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
  [[ "$soname" == libhopwise.so.0.1 ]] || fail "SONAME is '$soname', not libhopwise.so.0.1"

  # Only the public API leaves the shared library.
  leaked=$(nm -D --defined-only -C "$lib" | awk '{ $1 = ""; $2 = ""; print }' |
    grep -v -E '^ *(_init|_fini|_edata|_end|__bss_start)$' |
    grep -v -E '^ *Hopwise(Abs2Rel|Rel2Abs|GetCurrentDir|Normalize|Relative|Absolute|StatusText)$' |
    grep -v -E '(^| )hopwise::(Abs2Rel|Rel2Abs|GetCurrentDir|BaseDir|Normalize|Relative|Absolute|NormalBaseDir)<' |
    grep -v -E '^ *hopwise::StatusText\(' || true)
  [[ -z "$leaked" ]] || fail "symbols outside the public API exported: $leaked"
  echo "exported: $(nm -D --defined-only "$lib" | grep -c -E ' [TW] ') functions"

  # The installed command finds the library through its run path.
  env -u LD_LIBRARY_PATH "$prefix/bin/hopwise" --version >/dev/null ||
    fail "the installed hopwise does not start without LD_LIBRARY_PATH"
  ldd "$prefix/bin/hopwise" | grep -q "$libdir/libhopwise.so.0.1" ||
    echo "note: the installed hopwise does not link libhopwise dynamically"

  # Scripting languages reach the library through its C interface. A
  # sanitizer build's library cannot be loaded into an uninstrumented
  # interpreter.
  if [[ "$flags" != *sanitize* ]]; then
    require_tool python3 python3
    python3 "$here/ctypes_test.py" "$libdir/libhopwise.so" || fail "the ctypes consumer"
  fi
fi
echo "ok: $mode"
