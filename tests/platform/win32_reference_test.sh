#!/usr/bin/env bash
# Runs one of the reference programs of win32_cross_build.sh under Wine, in
# the prefix of win32_wine_test.sh; its report is the test's output and its
# status the test's.
#   win32_reference_test.sh CROSS ROOT PROGRAM
set -euo pipefail
here=$(cd "${BASH_SOURCE[0]%/*}" && pwd)
source "$here/common.sh"

cross=$1 root=$2 program=$3
export WINEPREFIX="$root/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
require_tool wine64 wine64 wine64 /usr/lib/wine/wine64 wine
exe="$cross/reference/$program.exe"
[[ -f "$exe" ]] || fail "$exe is not built; the test platform.win32.build builds it"
[[ -d "$WINEPREFIX/dosdevices" ]] || fail "no Wine prefix; the setup test did not run"
"$TOOL" "$exe"
