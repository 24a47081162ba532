#!/usr/bin/env bash
# Cross-builds hopwise for Windows with mingw-w64, for the Wine tests: the
# static programs in CROSS/static, and a shared build installed into
# CROSS/shared-install. Each is a build of its own, apart from the native
# build and its flags: the host's CFLAGS, CXXFLAGS, CPPFLAGS and LDFLAGS are
# for the host's compiler and linker (-Wl,-z,relro means nothing to the
# mingw linker), so they are left out.
#   win32_cross_build.sh SOURCE_DIR CROSS [WARNINGS_AS_ERRORS]
set -euo pipefail
here=$(cd "${BASH_SOURCE[0]%/*}" && pwd)
source "$here/common.sh"

source_dir=$1 cross=$2 werror=${3:-OFF}
require_tool x86_64-w64-mingw32-g++ g++-mingw-w64-x86-64 x86_64-w64-mingw32-g++-posix \
  x86_64-w64-mingw32-g++
cxx=$TOOL
mkdir -p "$cross"
clean_env=(env -u CFLAGS -u CXXFLAGS -u CPPFLAGS -u LDFLAGS -u CC -u CXX)
for kind in static shared; do
  shared=OFF
  [[ "$kind" == shared ]] && shared=ON
  log="$cross/$kind.log"
  "${clean_env[@]}" cmake -S "$source_dir" -B "$cross/$kind" \
    -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/toolchains/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=$shared -DBUILD_TESTING=OFF \
    -DCMAKE_COMPILE_WARNING_AS_ERROR="$werror" >"$log" 2>&1 ||
    { cat "$log" >&2; fail "configuring the $kind cross build"; }
  "${clean_env[@]}" cmake --build "$cross/$kind" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-2}" \
    >>"$log" 2>&1 || { cat "$log" >&2; fail "building the $kind cross build"; }
done
rm -rf "$cross/shared-install"
cmake --install "$cross/shared" --prefix "$cross/shared-install" >>"$cross/shared.log" 2>&1 ||
  { cat "$cross/shared.log" >&2; fail "installing the shared cross build"; }

# The reference programs are a source file each, compiled against the
# static build's library and the private headers they test, with the
# project's warnings (cmake/HopwiseWarnings.cmake).
reference="$cross/reference"
mkdir -p "$reference"
flags=(-std=c++17 -O2 -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
  -Wold-style-cast -static -I"$source_dir/src" -I"$source_dir/include" -I"$cross/static/include")
case "${werror,,}" in 1 | on | yes | true | y) flags+=(-Werror) ;; esac
for program in win32_upcase_check win32_fullpath_diff; do
  "$cxx" "${flags[@]}" "$here/$program.cpp" "$cross/static/src/libhopwise.a" \
    -o "$reference/$program.exe" >"$reference/$program.log" 2>&1 ||
    { cat "$reference/$program.log" >&2; fail "building $program.exe"; }
done
echo "ok: $cross/static, $cross/shared-install, $reference"
