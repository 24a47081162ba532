#!/usr/bin/env bash
# ports_test.sh SOURCE_DIR WORK_DIR: what the vcpkg and Conan recipes in
# packaging/ can be checked for without vcpkg or Conan. Their versions are
# the project's; a tree of only the files the Conan recipe exports, with the
# vcpkg port in it, builds through the port's portfile (vcpkg's helpers
# stood in for by tests/ports/vcpkg_stubs.cmake: Release and Debug, the
# tools feature on) and leaves the layout vcpkg expects. Then a Release
# and a Debug install share one prefix, and a consumer of each
# configuration links its own library.
set -euo pipefail
here=$(cd "${BASH_SOURCE[0]%/*}" && pwd)
source "$here/../platform/common.sh"
follow_build_parallelism

source_dir=$1 work=$(realpath -m "$2")
require_tool python3 python3
python=$TOOL
rm -rf "$work"
mkdir -p "$work"

# The versions, and the Conan recipe's list of the files it exports.
version=$(sed -n 's/^project(hopwise VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
"$python" - "$source_dir" "$version" "$work/exported.txt" <<'PY' || fail "the recipes' metadata"
import ast, json, sys
source, version, out = sys.argv[1:]
port = json.load(open(f"{source}/packaging/vcpkg/vcpkg.json"))
assert port["version"] == version, f"vcpkg.json has version {port['version']}, not {version}"
assert "tools" in port["features"], "vcpkg.json has no tools feature"
recipe = ast.parse(open(f"{source}/packaging/conan/conanfile.py").read())
fields = {}
for node in ast.walk(recipe):
    if isinstance(node, ast.Assign) and isinstance(node.targets[0], ast.Name):
        try:
            fields[node.targets[0].id] = ast.literal_eval(node.value)
        except ValueError:
            pass
assert fields["version"] == version, f"conanfile.py has version {fields['version']}, not {version}"
assert fields["default_options"]["tools"] is False
open(out, "w").write("\n".join(fields["_source_files"]) + "\n")
PY

tree="$work/tree"
mkdir -p "$tree/packaging"
while read -r pattern; do
  (cd "$source_dir" && for path in $pattern; do
    mkdir -p "$tree/$(dirname "$path")" && cp -a "$path" "$tree/$path"
  done)
done <"$work/exported.txt"
cp -a "$source_dir/packaging/vcpkg" "$tree/packaging/vcpkg"

cmake -DPORT_DIR="$tree/packaging/vcpkg" -DWORK="$work/vcpkg" "-DFEATURES=core;tools" \
  -P "$here/vcpkg_stubs.cmake" >"$work/vcpkg.log" 2>&1 || { cat "$work/vcpkg.log"; fail "the portfile"; }
packages="$work/vcpkg/packages"
installed=$(cd "$packages" && find . -type f -o -type l | sed 's|^\./||' | sort)
expected=$(sort <<LIST
debug/lib/libhopwised.a
debug/lib/pkgconfig/hopwise.pc
include/hopwise/export.h
include/hopwise/hopwise.h
include/hopwise/hopwise_c.h
include/hopwise/path.h
include/hopwise/strings.h
include/hopwise/version.h
lib/libhopwise.a
lib/pkgconfig/hopwise.pc
share/bash-completion/completions/hopwise
share/hopwise/copyright
share/hopwise/hopwiseConfig.cmake
share/hopwise/hopwiseConfigVersion.cmake
share/hopwise/hopwiseTargets-debug.cmake
share/hopwise/hopwiseTargets-release.cmake
share/hopwise/hopwiseTargets.cmake
share/man/man1/hopwise.1
share/zsh/site-functions/_hopwise
tools/hopwise/hopwise
LIST
)
[[ "$installed" == "$expected" ]] ||
  fail "the port installed another layout:
$(diff <(echo "$expected") <(echo "$installed") || true)"
grep -q -x 'Libs: -L${libdir} -lhopwised' "$packages/debug/lib/pkgconfig/hopwise.pc" ||
  fail "the Debug hopwise.pc: $(grep '^Libs:' "$packages/debug/lib/pkgconfig/hopwise.pc")"
"$packages/tools/hopwise/hopwise" --version >/dev/null || fail "the port's hopwise does not run"

# Release and Debug in one prefix: each library under its own name, the
# include folder listed once, and each configuration's consumer linked
# with its own library.
one="$work/one-prefix"
for config in Release Debug; do
  cmake --install "$work/vcpkg/$config" --prefix "$one" >>"$work/install.log" 2>&1 ||
    { cat "$work/install.log"; fail "installing $config"; }
done
[[ -f "$one/lib/libhopwise.a" && -f "$one/lib/libhopwised.a" ]] ||
  fail "one prefix lacks a library: $(ls "$one/lib")"
includes=$(sed -n 's/.*INTERFACE_INCLUDE_DIRECTORIES "\(.*\)"/\1/p' "$one/lib/cmake/hopwise/hopwiseTargets.cmake")
[[ "$includes" == '${_IMPORT_PREFIX}/include' ]] || fail "INTERFACE_INCLUDE_DIRECTORIES is $includes"
for config in Release Debug; do
  lib=libhopwise.a
  [[ "$config" == Debug ]] && lib=libhopwised.a
  cmake -S "$here/../consumer" -B "$work/consumer-$config" -DCMAKE_BUILD_TYPE=$config \
    -DHOPWISE_TEST_PREFIX="$one" >"$work/consumer.log" 2>&1 &&
    cmake --build "$work/consumer-$config" >>"$work/consumer.log" 2>&1 ||
    { cat "$work/consumer.log"; fail "the $config consumer"; }
  grep -q "$one/lib/$lib" "$work/consumer-$config/CMakeFiles/consumer.dir/link.txt" ||
    fail "the $config consumer does not link $lib: $(cat "$work/consumer-$config/CMakeFiles/consumer.dir/link.txt")"
  "$work/consumer-$config/consumer" >/dev/null || fail "the $config consumer failed"
done
echo "ok: ports"
