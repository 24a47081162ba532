# bash completion for hopwise: the commands, their options, the style
# names, directories for the base options and file names for the paths.
# It needs only bash's own compgen, so that it works sourced on its own as
# well as loaded by bash-completion.

_hopwise() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev= opt= prefix=
  ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
  COMPREPLY=()

  # bash splits "--base=DIR" at "=" (COMP_WORDBREAKS): the words are then
  # "--base" "=" "DIR"; without that split, the word is taken apart here.
  if [[ "$cur" == "=" && "$prev" == --* ]]; then
    opt=$prev cur=
  elif [[ "$prev" == "=" ]] && ((COMP_CWORD > 1)) &&
    [[ "${COMP_WORDS[COMP_CWORD - 2]}" == --* ]]; then
    opt=${COMP_WORDS[COMP_CWORD - 2]}
  elif [[ "$cur" == --*=* ]]; then
    opt=${cur%%=*} prefix=${cur%%=*}= cur=${cur#*=}
  elif [[ "$prev" == --* || "$prev" =~ ^-[lzms]*[bS]$ ]]; then
    # An option whose argument is the next word; a cluster of short options
    # takes it when its last letter does.
    case "$prev" in
      -*b | --base | --relative-to | --relative-base | -*S | --style) opt=$prev ;;
    esac
  fi

  if ((COMP_CWORD == 1)); then
    mapfile -t COMPREPLY < <(compgen -W 'rel abs --help --version -h' -- "$cur")
    return 0
  fi
  local command=${COMP_WORDS[1]}
  [[ "$command" == rel || "$command" == abs ]] || return 0

  case "$opt" in
    -*b | --base | --relative-to | --relative-base)
      if [[ -n "$prefix" ]]; then
        mapfile -t COMPREPLY < <(compgen -d -P "$prefix" -- "$cur")
      else
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -d -- "$cur")
      fi
      return 0
      ;;
    -*S | --style)
      mapfile -t COMPREPLY < <(compgen -W 'posix win32' -P "$prefix" -- "$cur")
      return 0
      ;;
  esac

  # After "--" every word is a path.
  local i
  for ((i = 2; i < COMP_CWORD; i++)); do
    if [[ "${COMP_WORDS[i]}" == -- ]]; then
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      return 0
    fi
  done

  if [[ "$cur" == -* ]]; then
    local options='--base= --style= --literal --zero --canonicalize-missing --strip
      --no-symlinks --help --version -b -S -l -z -m -s -h'
    if [[ "$command" == rel ]]; then
      options+=' --relative-to= --relative-base='
    fi
    mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
    # An option that takes its argument after "=" is not yet a whole word.
    if [[ ${#COMPREPLY[@]} == 1 && "${COMPREPLY[0]}" == *= ]]; then
      compopt -o nospace 2>/dev/null
    fi
    return 0
  fi
  compopt -o filenames 2>/dev/null
  mapfile -t COMPREPLY < <(compgen -f -- "$cur")
  return 0
}
complete -F _hopwise hopwise
