#!/usr/bin/env bash
# Runs the real hopwise-posix with /cygdrive/d/src/work as its current
# directory, inside a private mount namespace (a fresh tmpfs root with /usr
# read-only), so that its table's files exist without touching the host.
#   posix_bwrap_test.sh PROGRAM GOLDEN WORKDIR CASE
# CASE: absent | present | unreadable | fifo
set -euo pipefail
here=$(cd "${BASH_SOURCE[0]%/*}" && pwd)
source "$here/common.sh"

program=$1 golden=$2 work=$3 case=$4
require_tool bwrap bubblewrap
bwrap=$TOOL
[[ -x "$program" ]] || fail "$program is not built"

rm -rf "$work"
mkdir -p "$work/d/src/work"
expected="$work/expected"
cp "$golden" "$expected"

caps=()
if [[ $(id -u) == 0 ]]; then
  # Root reads everything; without capabilities it is held to the mode bits.
  caps=(--cap-drop ALL)
fi

case "$case" in
  absent) ;;
  present)
    mkdir -p "$work/d/vesk/dravo"
    echo content >"$work/d/vesk/dravo/vesk.txt"
    printf '\nFile exist\nRelative path File exist\nAbsolute path File exist' >>"$expected"
    ;;
  unreadable)
    mkdir -p "$work/d/vesk/dravo"
    echo content >"$work/d/vesk/dravo/vesk.txt"
    chmod 000 "$work/d/vesk/dravo/vesk.txt"
    ;;
  fifo)
    # Opens at once with no writer: the probe must not wait for one.
    mkdir -p "$work/d/vesk/dravo"
    mkfifo "$work/d/vesk/dravo/vesk.txt"
    printf '\nFile exist\nRelative path File exist\nAbsolute path File exist' >>"$expected"
    ;;
  *) fail "unknown case $case" ;;
esac

sandbox=("$bwrap" --unshare-all --die-with-parent "${caps[@]}"
  --tmpfs / --proc /proc --dev /dev --ro-bind /usr /usr
  --symlink usr/lib /lib --symlink usr/lib64 /lib64 --symlink usr/bin /bin
  --ro-bind "$program" /hopwise-posix
  --bind "$work/d" /cygdrive/d
  --chdir /cygdrive/d/src/work)
if ! "${sandbox[@]}" /bin/true 2>"$work/bwrap.err"; then
  skip_or_fail "bwrap cannot create a namespace here: $(cat "$work/bwrap.err")"
fi

status=0
timeout 30 "${sandbox[@]}" /hopwise-posix >"$work/out" 2>"$work/err" || status=$?
expect_run 0 "$expected" "$status" "$work/out" "$work/err"
[[ ! -s "$work/err" ]] || fail "unexpected standard error: $(cat "$work/err")"
echo "ok: $case, $(wc -c <"$work/out") bytes"
