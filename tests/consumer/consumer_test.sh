#!/usr/bin/env bash
# Installs hopwise into a temporary prefix, checks what was installed and
# which component holds it, then builds the C++ and the C consumer against
# it once with find_package and once with pkg-config, and runs them.
#   consumer_test.sh static|shared SOURCE_DIR BUILD_DIR WORK_DIR [FLAGS]
#   consumer_test.sh system WORK_DIR
# static and shared install BUILD_DIR when its library is of that kind
# (HOPWISE_TREE_KIND), and otherwise a build of SOURCE_DIR of their own with
# the same library folder and prefix (HOPWISE_INSTALL_LIBDIR, lib unless the
# platform's is another; HOPWISE_INSTALL_PREFIX; HOPWISE_ZSH_COMPLETION_DIR,
# share/zsh/site-functions unless another is set). HOPWISE_SYSTEM_LIBDIR=ON
# says that folder is one the dynamic linker searches, so the command has no
# run path. FLAGS are the compiler flags of the build under test (a
# sanitizer build's library needs its runtime in the consumers too).
# system uses a hopwise installed in the system's own folders, as the
# Debian packages install it.
set -euo pipefail
here=$(cd "${BASH_SOURCE[0]%/*}" && pwd)
source "$here/../platform/common.sh"
follow_build_parallelism

mode=$1
if [[ "$mode" == system ]]; then
  work=$2 flags=""
else
  source_dir=$2 tree=$3 work=$4 flags=${5:-}
fi
ld=${HOPWISE_INSTALL_LIBDIR:-lib}
zsh_dir=${HOPWISE_ZSH_COMPLETION_DIR:-share/zsh/site-functions}
require_tool pkg-config pkg-config
require_tool cc gcc
rm -rf "$work"
mkdir -p "$work"

# The installed files of one install, one a line, sorted.
list_files() {
  (cd "$1" && find . \( -type f -o -type l \) | sed 's|^\./||' |
    sed -E 's/hopwiseTargets-[a-z]+\.cmake$/hopwiseTargets-CONFIG.cmake/' | sort)
}

# check_install PREFIX EXPECTED WHAT
check_install() {
  local installed
  installed=$(list_files "$1")
  [[ "$installed" == "$2" ]] ||
    fail "$3 differs from the expected list:
$(diff <(echo "$2") <(echo "$installed") || true)"
}

if [[ "$mode" != system ]]; then
  prefix="$work/prefix"
  if [[ "${HOPWISE_TREE_KIND:-static}" != "$mode" ]]; then
    shared=OFF
    [[ "$mode" == shared ]] && shared=ON
    cmake -S "$source_dir" -B "$work/lib-build" -DCMAKE_BUILD_TYPE=Release \
      -DBUILD_SHARED_LIBS=$shared -DBUILD_TESTING=OFF -DCMAKE_CXX_FLAGS="$flags" \
      -DCMAKE_INSTALL_LIBDIR="$ld" -DCMAKE_INSTALL_PREFIX="${HOPWISE_INSTALL_PREFIX:-/usr/local}" \
      -DHOPWISE_ZSH_COMPLETION_DIR="$zsh_dir" \
      >"$work/lib.log" 2>&1 || { cat "$work/lib.log"; fail "configuring the $mode build"; }
    cmake --build "$work/lib-build" >>"$work/lib.log" 2>&1 ||
      { cat "$work/lib.log"; fail "building the $mode library"; }
    tree="$work/lib-build"
  fi
  cmake --install "$tree" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log"; fail "installing"; }

  # A default install: the command, its man page and shell completions, the
  # API headers, the library and the package files; no round-trip program,
  # no internal header. Runtime holds what running the command needs,
  # Development the rest, and nothing is left outside the two.
  if [[ "$mode" == shared ]]; then
    runtime_libs="$ld/libhopwise.so.0.1
$ld/libhopwise.so.0.1.0"
    dev_libs="$ld/libhopwise.so"
  else
    runtime_libs=""
    dev_libs="$ld/libhopwise.a"
  fi
  runtime_files=$(sort <<LIST
bin/hopwise
share/bash-completion/completions/hopwise
share/man/man1/hopwise.1
$zsh_dir/_hopwise
$runtime_libs
LIST
)
  dev_files=$(sort <<LIST
include/hopwise/export.h
include/hopwise/hopwise.h
include/hopwise/hopwise_c.h
include/hopwise/path.h
include/hopwise/strings.h
include/hopwise/version.h
$dev_libs
$ld/cmake/hopwise/hopwiseConfig.cmake
$ld/cmake/hopwise/hopwiseConfigVersion.cmake
$ld/cmake/hopwise/hopwiseTargets-CONFIG.cmake
$ld/cmake/hopwise/hopwiseTargets.cmake
$ld/pkgconfig/hopwise.pc
LIST
)
  runtime_files=$(grep . <<<"$runtime_files")
  check_install "$prefix" "$(sort <<<"$runtime_files
$dev_files")" "the installed files"
  for component in Runtime Development Unspecified; do
    cmake --install "$tree" --prefix "$work/$component" --component $component \
      >>"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "installing $component"; }
    mkdir -p "$work/$component"
  done
  check_install "$work/Runtime" "$runtime_files" "the Runtime component"
  check_install "$work/Development" "$dev_files" "the Development component"
  check_install "$work/Unspecified" "" "what no component holds"

  # Installed to /usr, the pkg-config file names the system's folders as
  # such, which pkg-config then leaves out.
  DESTDIR="$work/stage" cmake --install "$tree" --prefix /usr --component Development \
    >>"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "installing to /usr"; }
  # The manifest names every file as installed, without DESTDIR.
  manifest="$tree/install_manifest_Development.txt"
  if grep -v "^/usr/" "$manifest" >/dev/null; then
    fail "the install manifest names files outside /usr: $(grep -v '^/usr/' "$manifest")"
  fi
  grep -qx "/usr/$ld/pkgconfig/hopwise.pc" "$manifest" || fail "the install manifest lacks hopwise.pc"
  staged_pc="$work/stage/usr/$ld/pkgconfig"
  for var in prefix:/usr includedir:/usr/include libdir:/usr/$ld; do
    got=$(PKG_CONFIG_LIBDIR="$staged_pc" pkg-config --variable="${var%%:*}" hopwise)
    [[ "$got" == "${var#*:}" ]] || fail "installed to /usr, ${var%%:*} is $got, not ${var#*:}"
  done
  if tr ':' '\n' <<<"$(pkg-config --variable pc_system_libdirs pkg-config)" | grep -qx "/usr/$ld"
  then
    got=$(PKG_CONFIG_LIBDIR="$staged_pc" pkg-config --cflags --libs hopwise | xargs)
    [[ "$got" == "-lhopwise" ]] || fail "installed to /usr, pkg-config gives '$got'"
  fi

  # A prefix with a space: pkg-config reads the folders back whole, each
  # flag one word to a shell that evaluates them.
  spaced="$work/my prefix"
  cmake --install "$tree" --prefix "$spaced" --component Development \
    >>"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "installing to '$spaced'"; }
  spaced_pc="$spaced/$ld/pkgconfig"
  got=$(PKG_CONFIG_LIBDIR="$spaced_pc" pkg-config --variable=prefix hopwise)
  [[ "$got" == "${spaced// /\\ }" ]] || fail "installed to '$spaced', prefix is $got"
  eval "flags_words=($(PKG_CONFIG_LIBDIR="$spaced_pc" pkg-config --cflags-only-I --libs-only-L hopwise))"
  [[ "${flags_words[*]}" == "-I$spaced/include -L$spaced/$ld" && "${#flags_words[@]}" == 2 ]] ||
    fail "installed to '$spaced', pkg-config gives: $(printf '[%s] ' "${flags_words[@]}")"

  # A prefix relative to where cmake --install runs: the pkg-config file
  # names it absolute, and is where the other files are.
  (cd "$work" && cmake --install "$tree" --prefix relative-prefix --component Development) \
    >>"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "installing to a relative prefix"; }
  got=$(PKG_CONFIG_LIBDIR="$work/relative-prefix/$ld/pkgconfig" pkg-config --variable=prefix hopwise)
  [[ "$got" == "$work/relative-prefix" ]] || fail "installed to a relative prefix, prefix is '$got'"

  # Before 1.0 only the same minor version is compatible.
  cmake -DVERSION_FILE="$prefix/$ld/cmake/hopwise/hopwiseConfigVersion.cmake" \
    -P "$here/check_version.cmake" || fail "the package's version rule"

  libdir="$prefix/$ld"
  export LD_LIBRARY_PATH="$libdir${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
  # Only the staged package: pkg-config's own folders are not searched.
  export PKG_CONFIG_LIBDIR="$libdir/pkgconfig"
  unset PKG_CONFIG_PATH
  test_prefix=$prefix
else
  # Where the system's packages put hopwise, pkg-config needs no folder.
  got=$(pkg-config --cflags --libs hopwise | xargs) || fail "pkg-config does not find hopwise"
  [[ "$got" == "-lhopwise" ]] || fail "pkg-config --cflags --libs hopwise gives '$got'"
  test_prefix=/usr
  got=$(hopwise --version | head -1)
  [[ "$got" == "hopwise $(pkg-config --modversion hopwise)" ]] || fail "hopwise --version: $got"
  # bash-completion finds the command's completion where the package puts it.
  if [[ -f /usr/share/bash-completion/bash_completion ]]; then
    got=$(bash -c 'source /usr/share/bash-completion/bash_completion
      __load_completion hopwise && complete -p hopwise' 2>&1) || true
    [[ "$got" == "complete -F _hopwise hopwise" ]] ||
      fail "bash-completion does not load the completion of hopwise: $got"
  fi
fi

version=$(pkg-config --modversion hopwise)
expected=$'../../vesk/dravo/vesk.txt\nC:\\temp 7\n/cygdrive/d/vesk/dravo/vesk.txt'
expected_c=$'../../vesk/dravo/vesk.txt\nC:\\temp 7\nhopwise '"$version"

# find_package, C++ and C
for lang in cpp c; do
  src="$here" want="$expected" program=consumer
  if [[ "$lang" == c ]]; then
    src="$here/c" want="$expected_c" program=consumer-c
  fi
  cmake -S "$src" -B "$work/$lang" -DHOPWISE_TEST_PREFIX="$test_prefix" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_C_FLAGS="$flags" >"$work/$lang.log" 2>&1 ||
    { cat "$work/$lang.log"; fail "configuring the $lang consumer with find_package"; }
  found=$(sed -n 's/^hopwise_DIR:PATH=//p' "$work/$lang/CMakeCache.txt")
  [[ "$found" == "$test_prefix"/* ]] || fail "the $lang consumer found hopwise in $found"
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

  # Only the public API leaves the shared library: the C functions, and the
  # capitalised names right in namespace hopwise (not those of its inner,
  # lower-case namespaces such as hopwise::fast).
  leaked=$(nm -D --defined-only -C "$lib" | awk '{ $1 = ""; $2 = ""; print }' |
    grep -v -E '^ *(_init|_fini|_edata|_end|__bss_start)$' |
    grep -v -E '^ *Hopwise[A-Z][A-Za-z0-9]*$' |
    grep -v -E '(^| )hopwise::[A-Z][A-Za-z0-9]*(<hopwise::[A-Z][A-Za-z0-9]*>)?(::|\()' || true)
  [[ -z "$leaked" ]] || fail "symbols outside the public API exported: $leaked"
  echo "exported: $(nm -D --defined-only "$lib" | grep -c -E ' [TW] ') functions"

  # The installed command finds the library through its run path, which it
  # has only when the library is not in a system folder.
  runpath=$(readelf -d "$prefix/bin/hopwise" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')
  if [[ "${HOPWISE_SYSTEM_LIBDIR:-OFF}" == ON ]]; then
    [[ -z "$runpath" ]] || fail "the command has a run path, $runpath, to a system folder"
  else
    env -u LD_LIBRARY_PATH "$prefix/bin/hopwise" --version >/dev/null ||
      fail "the installed hopwise does not start without LD_LIBRARY_PATH"
  fi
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
