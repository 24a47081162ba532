#!/usr/bin/env bash
# Runs the cross-built Windows programs under Wine, in a private prefix under
# the build tree, with drives D: and E: mapped to folders of the test's own.
#   win32_wine_test.sh CROSS GOLDEN ROOT setup|cleanup|CASE
# CROSS holds the builds of win32_cross_build.sh; the cases run the static
# build's hopwise-win32.exe (d-absent, d-present, e-present, nonascii, full) and
# hopwise.exe (cli, cli-crlf, cli-pipe), and the shared install's hopwise.exe (shared).
# setup creates the prefix once per test run; the cases reuse it.
set -euo pipefail
here=$(cd "${BASH_SOURCE[0]%/*}" && pwd)
source "$here/common.sh"

cross=$1 golden=$2 root=$3 case=$4
exe="$cross/static/apps/hopwise-win32.exe"
export WINEPREFIX="$root/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
require_tool wine64 wine64 wine64 /usr/lib/wine/wine64 wine
wine=$TOOL

# check_shared_install PREFIX: the DLL under its versioned name with its
# import library, what the DLL and the command import.
check_shared_install() {
  local prefix=$1 dll imports
  dll="$prefix/bin/libhopwise-0.1.dll"
  [[ -f "$dll" ]] || fail "no $dll in the shared install: $(cd "$prefix" && find . -type f)"
  [[ -f "$prefix/lib/libhopwise.dll.a" ]] || fail "no import library lib/libhopwise.dll.a"
  require_tool x86_64-w64-mingw32-objdump binutils-mingw-w64-x86-64
  imports=$("$TOOL" -p "$dll" | sed -n 's/^[[:space:]]*DLL Name: //p' | sort -u | tr '\n' ' ')
  if grep -v -i -x -E 'kernel32\.dll|msvcrt\.dll|api-ms-win-[a-z0-9-]+\.dll' \
    <<<"$(tr ' ' '\n' <<<"$imports" | grep .)"; then
    fail "libhopwise-0.1.dll imports DLLs that Windows does not have: $imports"
  fi
  imports=$("$TOOL" -p "$prefix/bin/hopwise.exe" | sed -n 's/^[[:space:]]*DLL Name: //p')
  grep -q -x 'libhopwise-0\.1\.dll' <<<"$imports" ||
    fail "hopwise.exe does not import libhopwise-0.1.dll: $imports"
}

case "$case" in
  setup)
    rm -rf "$root"
    mkdir -p "$root"
    "$wine" wineboot --init >"$root/wineboot.log" 2>&1 || {
      cat "$root/wineboot.log" >&2
      fail "wineboot could not create the prefix"
    }
    echo "ok: prefix $WINEPREFIX"
    exit 0
    ;;
  cleanup)
    for server in wineserver /usr/lib/wine/wineserver; do
      if command -v "$server" >/dev/null 2>&1 && [[ -d "$WINEPREFIX" ]]; then
        "$server" -k || true
        break
      fi
    done
    exit 0
    ;;
esac

case "$case" in
  cli*) exe="${exe%/*}/hopwise.exe" ;;
  shared) exe="$cross/shared-install/bin/hopwise.exe" ;;
esac
if [[ ! -f "$exe" ]]; then
  require_tool x86_64-w64-mingw32-g++ g++-mingw-w64-x86-64
  fail "$exe is not built; the test platform.win32.build builds it"
fi
[[ -d "$WINEPREFIX/dosdevices" ]] || fail "no Wine prefix; the setup test did not run"

drives="$root/$case"
rm -rf "$drives"
mkdir -p "$drives/d/src/work" "$drives/e/work"
ln -sfn "$drives/d" "$WINEPREFIX/dosdevices/d:"
ln -sfn "$drives/e" "$WINEPREFIX/dosdevices/e:"
expected="$drives/expected"
cp "$golden" "$expected"
start="$drives/d/src/work"
out="$drives/out"
want_status=0
cli_args=(rel)

case "$case" in
  d-absent) ;;
  d-present)
    mkdir -p "$drives/d/vesk/dravo"
    echo content >"$drives/d/vesk/dravo/vesk.txt"
    printf '\nFile exist\nRelative path File exist\nAbsolute path File exist' >>"$expected"
    ;;
  e-present)
    # From another drive the relative form climbs above E: and names D: as
    # a component, which the file system does not resolve.
    mkdir -p "$drives/d/vesk/dravo"
    echo content >"$drives/d/vesk/dravo/vesk.txt"
    start="$drives/e/work"
    printf '\n\n\n\nD:\\vesk\\dravo\\vesk.txt\n..\\..\\D:\\vesk\\dravo\\vesk.txt\nD:\\vesk\\dravo\\vesk.txt' >"$expected"
    printf '\n\n\n\nD:\\marvune\\sdddd_sss\\ppp_kkk\\vesk.txt\n..\\..\\D:\\marvune\\sdddd_sss\\ppp_kkk\\vesk.txt\nD:\\marvune\\sdddd_sss\\ppp_kkk\\vesk.txt' >>"$expected"
    printf '\n\n\n\nC:\\vesk\\..\\temp.txt\n..\\..\\C:\\vesk\\..\\temp.txt\nC:\\temp.txt' >>"$expected"
    printf '\n\n\n\nC:\\temp\n..\\..\\C:\\temp\nC:\\temp' >>"$expected"
    printf '\n\n\n\nC:\\win_temp\\vesk.txt\n..\\..\\C:\\win_temp\\vesk.txt\nC:\\win_temp\\vesk.txt' >>"$expected"
    printf '\nFile exist\nAbsolute path File exist' >>"$expected"
    ;;
  cli | shared)
    # The hopwise command on Windows: CR LF input lines, one-byte line breaks
    # out, the current directory as the default base, "/" as a separator
    # and drive letters in either case. The shared build's runs from its
    # install folder with only the system's DLLs besides its own, so it must
    # need no other: not the C++ runtime's.
    if [[ "$case" == shared ]]; then
      check_shared_install "${exe%/bin/*}"
    fi
    printf 'D:\\vesk\\dravo\\vesk.txt\r\nd:/src/x\r\n' >"$drives/in"
    printf '..\\..\\vesk\\dravo\\vesk.txt\n..\\x\n' >"$expected"
    ;;
  cli-crlf)
    # CR LF lines of 259 bytes, the literal reading's most: one whose CR is
    # the last byte of the command's first 64 KiB read, so the CR and the
    # line feed arrive in different blocks, and one after it.
    cli_args=(abs -b 'C:\')
    long="D:\\$(printf 'p%.0s' {1..256})"
    {
      for ((i = 0; i < 7252; i++)); do printf 'D:\\vesk\r\n'; done
      printf 'D:\\ves\r\n%s\r\n%s\r\n' "$long" "$long"
    } >"$drives/in"
    [[ "$(head -c 65536 "$drives/in" | tail -c 2 | od -An -c | tr -d ' ')" == "p\\r" ]] ||
      fail "the test input does not put a CR at the end of the first block"
    tr -d '\r' <"$drives/in" >"$expected"
    ;;
  cli-pipe)
    # A pipe whose reader is gone (head -1): the command ends quietly with
    # 141, as SIGPIPE ends the POSIX build; Windows has no SIGPIPE, and the
    # write fails with ERROR_NO_DATA (ERROR_PIPE_NOT_CONNECTED under Wine).
    # 2 MB of results, far more than a pipe holds, come after the first line.
    cli_args=(rel -b 'D:\src')
    awk 'BEGIN { for (i = 0; i < 250000; i++) printf "D:\\src\\x\r\n" }' >"$drives/in"
    printf 'x\n' >"$expected"
    want_status=141
    ;;
  nonascii)
    # A directory the ANSI code page cannot spell is one the program cannot
    # determine: its best fit ("??") would name no directory.
    start="$drives/d/日本"
    mkdir -p "$start"
    : >"$expected"
    want_status=1
    ;;
  full)
    # A report that cannot be written is the failure Wine lets us produce:
    # it starts a program whose directory is gone or too long in the
    # Windows directory instead.
    out=/dev/full
    want_status=1
    ;;
  *) fail "unknown case $case" ;;
esac

status=0
if [[ "$case" == cli-pipe ]]; then
  if (cd "$start" && exec "$wine" "$exe" "${cli_args[@]}") <"$drives/in" 2>"$drives/err" |
    head -1 >"$out"; then
    status=0
  else
    status=${PIPESTATUS[0]}
  fi
elif [[ "$case" == cli* || "$case" == shared ]]; then
  (cd "$start" && "$wine" "$exe" "${cli_args[@]}") <"$drives/in" >"$out" 2>"$drives/err" || status=$?
else
  (cd "$start" && "$wine" "$exe") >"$out" 2>"$drives/err" || status=$?
fi
if [[ "$case" == nonascii ]]; then
  expect_run "$want_status" "$expected" "$status" "$out" "$drives/err"
  tr -d '\r' <"$drives/err" | grep -q '^hopwise-win32: cannot determine the current directory' ||
    fail "no message for the directory: $(cat "$drives/err")"
  echo "ok: $case"
  exit 0
fi
if [[ "$case" == full ]]; then
  [[ "$status" == 1 ]] || fail "status $status on a full device, expected 1"
  # Standard error stays in text mode: its line breaks are CR LF.
  tr -d '\r' <"$drives/err" | grep -qx 'hopwise-win32: cannot write the report to standard output' ||
    fail "no write-error message: $(cat "$drives/err")"
  echo "ok: $case"
  exit 0
fi
expect_run "$want_status" "$expected" "$status" "$out" "$drives/err"
if grep -v -e '^wine: ' "$drives/err" | grep -q .; then
  fail "unexpected standard error: $(cat "$drives/err")"
fi
echo "ok: $case, $(wc -c <"$out") bytes"
