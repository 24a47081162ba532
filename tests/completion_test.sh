#!/usr/bin/env bash
# completion_test.sh DIR: the completion scripts in DIR (hopwise.bash and
# _hopwise). The bash one offers what each command line below asks for:
# sourced on its own in bash, and loaded by bash-completion from where the
# package installs it (share/bash-completion/completions/hopwise); the zsh
# one is checked by zsh -n and at an interactive zsh (completion_zsh.py).
# bash-completion and zsh missing skip their part (with CI set, they fail).
set -euo pipefail
here=$(cd "${BASH_SOURCE[0]%/*}" && pwd)
source "$here/platform/common.sh"

dir=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/files/dir1" "$work/files/dir two" "$work/files/deep/sub"
: >"$work/files/data"
: >"$work/files/-x"

# The cases: what is offered, sorted and joined by "|", and the command
# line up to the cursor, its words split at spaces and at "=" as bash splits
# them; a line that ends with a space completes an empty word.
cases=(
  '--help|--version|-h|abs|rel' 'hopwise '
  'rel' 'hopwise r'
  '' 'hopwise move '
  '--relative-base=|--relative-to=' 'hopwise rel --rel'
  '' 'hopwise abs --rel'
  '--strip|--style=' 'hopwise abs --st'
  '--no-symlinks' 'hopwise rel -S posix --no'
  'posix|win32' 'hopwise rel -S '
  'win32' 'hopwise abs --style = w'
  '--style=win32' 'hopwise abs --style=w'
  'posix|win32' 'hopwise rel -zS '
  'deep|dir two|dir1' 'hopwise rel -b d'
  'deep|dir two|dir1' 'hopwise abs --base d'
  'deep|dir two|dir1' 'hopwise abs -lb d'
  'deep|dir two|dir1' 'hopwise rel --relative-to = d'
  'deep|dir two|dir1' 'hopwise rel --relative-base = d'
  '--relative-to=deep|--relative-to=dir two|--relative-to=dir1' 'hopwise rel --relative-to=d'
  'deep/sub' 'hopwise rel --relative-to deep/'
  'data|deep|dir two|dir1' 'hopwise rel -b dir1 d'
  'data|deep|dir two|dir1' 'hopwise rel --base = dir1 d'
  '-x' 'hopwise rel -- -'
  '-x' 'hopwise rel -b / -- -x'
)

# check_cases LABEL: runs every case in the current shell, where a
# completion for hopwise has been defined.
check_cases() {
  local label=$1 compspec fn i want words=() failed=0 got
  compspec=$(complete -p hopwise 2>/dev/null) || fail "$label: no completion defined for hopwise"
  fn=$(sed -n 's/.*-F \([^ ]*\).*/\1/p' <<<"$compspec")
  [[ -n "$fn" ]] || fail "$label: no completion function in: $compspec"
  for ((i = 0; i < ${#cases[@]}; i += 2)); do
    want=${cases[i]}
    read -r -a words <<<"${cases[i + 1]}"
    [[ "${cases[i + 1]}" == *" " ]] && words+=("")
    COMP_WORDS=("${words[@]}")
    COMP_CWORD=$((${#words[@]} - 1))
    COMP_LINE="${words[*]}"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    # As bash calls it: command, word to complete, word before it.
    if ! "$fn" hopwise "${words[COMP_CWORD]}" "${words[COMP_CWORD - 1]}" 2>/dev/null; then
      :
    fi
    got=$(printf '%s\n' "${COMPREPLY[@]}" | grep . | LC_ALL=C sort | paste -sd '|') || got=
    if [[ "$got" != "$want" ]]; then
      echo "$label: '${words[*]}': offered '$got', expected '$want'" >&2
      failed=1
    fi
  done
  ((failed == 0)) || fail "$label: wrong completions"
  echo "ok: $label, $((${#cases[@]} / 2)) command lines"
}

[[ -f "$dir/hopwise.bash" && -f "$dir/_hopwise" ]] || fail "no completion scripts in $dir"

# On its own: the script needs nothing but bash.
(
  cd "$work/files"
  source "$dir/hopwise.bash"
  check_cases "bash, the script sourced"
)

# Loaded by bash-completion on demand, from the folder the package
# installs it into, as an interactive shell finds it.
if [[ -f /usr/share/bash-completion/bash_completion ]]; then
  mkdir -p "$work/share/bash-completion/completions"
  cp "$dir/hopwise.bash" "$work/share/bash-completion/completions/hopwise"
  (
    cd "$work/files"
    export XDG_DATA_DIRS="$work/share:${XDG_DATA_DIRS:-/usr/local/share:/usr/share}"
    export BASH_COMPLETION_USER_DIR="$work/none"
    set +eu
    source /usr/share/bash-completion/bash_completion
    __load_completion hopwise || fail "bash-completion does not find the completion for hopwise"
    set -eu
    check_cases "bash, loaded by bash-completion"
  )
else
  ( skip_or_fail "no /usr/share/bash-completion/bash_completion; install Debian's bash-completion" ) ||
    [[ $? == 77 ]] || exit 1
fi

if command -v zsh >/dev/null 2>&1; then
  zsh -n "$dir/_hopwise" || fail "zsh -n $dir/_hopwise"
  echo "ok: zsh -n _hopwise"
  # What it offers at an interactive zsh, typed in a pseudo-terminal.
  require_tool python3 python3 /usr/bin/python3 python3
  mkdir -p "$work/zsh/deep" "$work/zsh/dir1"
  : >"$work/zsh/data"
  "$TOOL" "$here/completion_zsh.py" "$dir" "$work/zsh"
else
  ( skip_or_fail "zsh not found; install Debian's zsh" ) || [[ $? == 77 ]] || exit 1
fi
