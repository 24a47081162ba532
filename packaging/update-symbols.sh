#!/usr/bin/env bash
# Regenerates packaging/debian/libhopwise0.1.symbols, the Debian symbols
# file, from a shared build of the working tree. Run it after adding to the
# exported API, then commit the file:
#   packaging/update-symbols.sh [BUILD_DIR]   (default build/symbols)
#
# Symbols already listed keep their version; new ones get the upstream
# version of packaging/debian/changelog. C++ symbols are written demangled
# with the (c++) tag, so the file holds what the API declares rather than
# one compiler's mangling; those holding std::size_t or std::ptrdiff_t come
# twice, for 64-bit architectures (unsigned long, long) and for 32-bit ones
# (unsigned int, int). A listed symbol that is no longer exported is an ABI
# break, which needs a new SONAME, not a new file: the script stops there.
# The result is checked with dpkg-gensymbols at its strictest (-c4).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/symbols}
symbols=packaging/debian/libhopwise0.1.symbols
version=$(dpkg-parsechangelog -l packaging/debian/changelog -S Version)
upstream=${version%-*}
multiarch=$(dpkg-architecture -q DEB_HOST_MULTIARCH)

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_SHARED_LIBS=ON \
  -DBUILD_TESTING=OFF -DHOPWISE_BUILD_PROGRAMS=OFF >"$build.log" 2>&1 ||
  { cat "$build.log"; exit 1; }
cmake --build "$build" --target hopwise >>"$build.log" 2>&1 || { cat "$build.log"; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/pkg/usr/lib/$multiarch"
cp -a "$build"/src/libhopwise.so.* "$tmp/pkg/usr/lib/$multiarch/"
if [[ -f "$symbols" ]]; then
  cp "$symbols" "$tmp/base"
else
  printf '%s\n' "libhopwise.so.0.1 libhopwise0.1 #MINVER#" \
    "* Build-Depends-Package: libhopwise-dev" >"$tmp/base"
fi

gensymbols() {
  dpkg-gensymbols -plibhopwise0.1 -v"$version" -P"$tmp/pkg" "$@" </dev/null
}
gensymbols -c0 -q -I"$tmp/base" -O"$tmp/generated"
if grep '^#MISSING' "$tmp/generated"; then
  echo "update-symbols: the symbols above are no longer exported; that breaks the ABI" >&2
  exit 1
fi

# Listed symbols come back as they were; new ones come mangled and with the
# package's version.
: >"$tmp/header"
while IFS= read -r line; do
  if [[ "$line" != " "* ]]; then
    echo "$line" >>"$tmp/header"
  elif [[ "$line" == " ("* ]]; then
    echo "$line"
  else
    read -r name minver rest <<<"$line"
    [[ "$minver" == "$version" ]] && minver=$upstream
    if [[ "$name" == _Z* ]]; then
      demangled=$(c++filt "${name%@*}")
      if [[ "$demangled" == *long* ]]; then
        echo " (arch-bits=64|c++)\"$demangled@${name#*@}\" $minver${rest:+ $rest}"
        demangled=$(sed -e 's/unsigned long/unsigned int/g' -e 's/\blong\b/int/g' <<<"$demangled")
        echo " (arch-bits=32|c++)\"$demangled@${name#*@}\" $minver${rest:+ $rest}"
      else
        echo " (c++)\"$demangled@${name#*@}\" $minver${rest:+ $rest}"
      fi
    else
      echo " $name $minver${rest:+ $rest}"
    fi
  fi
done <"$tmp/generated" >"$tmp/lines"
{
  cat "$tmp/header"
  LC_ALL=C sort -u "$tmp/lines"
} >"$tmp/result"

gensymbols -c4 -q -I"$tmp/result" -O"$tmp/check" ||
  { echo "update-symbols: the new file does not match the library" >&2; exit 1; }
if [[ -f "$symbols" ]] && cmp -s "$tmp/result" "$symbols"; then
  echo "update-symbols: $symbols is up to date"
else
  diff -u "$tmp/base" "$tmp/result" || true
  cp "$tmp/result" "$symbols"
  echo "update-symbols: $symbols updated"
fi
