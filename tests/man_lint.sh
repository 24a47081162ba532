#!/usr/bin/env bash
# man_lint.sh MAN_PAGE: mandoc's checks of the built man page; a warning or
# worse fails (style notes do not).
set -euo pipefail
here=$(cd "${BASH_SOURCE[0]%/*}" && pwd)
source "$here/platform/common.sh"

require_tool mandoc mandoc
messages=$("$TOOL" -Tlint -W warning "$1" 2>&1) || fail "mandoc -Tlint: $messages"
# whatis and apropos show the NAME line on one terminal line.
name_line=$(sed -n '/^\.SH NAME$/{n;p;q;}' "$1")
[[ -n "$name_line" && ${#name_line} -lt 80 ]] ||
  fail "the NAME line is ${#name_line} bytes, not under 80: $name_line"
echo "ok: $1"
