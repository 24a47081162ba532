#!/usr/bin/env bash
# Builds the Debian packages the way a distribution would, from a clean
# export of a commit with packaging/debian/ as its debian/ folder: the
# upstream tarball is the export, and dpkg-buildpackage -us -uc builds the
# source package and the binary ones (running the tests). Then lintian
# checks them all: an error or a warning fails. Informational tags are shown.
#   packaging/build-deb.sh [OUT_DIR [COMMIT]]   (default build/deb, HEAD)
# The source package, the .deb files and the .changes file are left in
# OUT_DIR.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/deb}
commit=${2:-HEAD}

version=$(dpkg-parsechangelog -l packaging/debian/changelog -S Version)
src="$out/hopwise-${version%-*}"
rm -rf "$out"
mkdir -p "$src"
git archive --format=tar.gz --prefix="${src##*/}/" -o "$out/hopwise_${version%-*}.orig.tar.gz" \
  "$commit"
tar -x -C "$out" -f "$out/hopwise_${version%-*}.orig.tar.gz"
cp -a "$src/packaging/debian" "$src/debian"

if [[ " ${DEB_BUILD_OPTIONS:-} " != *" parallel="* ]]; then
  export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:+$DEB_BUILD_OPTIONS }parallel=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
fi
# Debian's tools and python3, before any other interpreter on PATH (pybuild
# runs python3.X by name).
(cd "$src" && PATH="/usr/sbin:/usr/bin:/sbin:/bin:$PATH" dpkg-buildpackage -us -uc)

changes="$out/hopwise_${version}_$(dpkg --print-architecture).changes"
echo "== lintian $changes"
# Overridden tags would count towards --fail-on if shown, so they are
# listed by a run of their own.
lintian --fail-on error,warning --display-info --pedantic "$changes"
echo "lintian: no error, no warning; overridden:"
lintian --show-overrides "$changes" | grep '^O: ' || echo "(none)"
