# bash completion for pyx and pyx-tui: flags, the values of -theme and -watch, and Markdown
# files and folders for arguments.
_pyx() {
  local cur prev
  cur=${COMP_WORDS[COMP_CWORD]}
  prev=${COMP_WORDS[COMP_CWORD - 1]}
  local flags="-gui -print -o -out -theme -width -watch -images -line -toc -cdn -version -h -help"

  case $prev in
    -theme | --theme)
      mapfile -t COMPREPLY < <(compgen -W "auto dark light" -- "$cur")
      return
      ;;
    -o | --o | -out | --out)
      mapfile -t COMPREPLY < <(compgen -f -X '!*.html' -- "$cur"; compgen -d -- "$cur")
      return
      ;;
    -width | --width | -line | --line)
      return
      ;;
  esac
  case $cur in
    -watch=* | --watch=* | -images=* | --images=*)
      mapfile -t COMPREPLY < <(compgen -P "${cur%%=*}=" -W "true false" -- "${cur#*=}")
      return
      ;;
    -*)
      mapfile -t COMPREPLY < <(compgen -W "$flags" -- "$cur")
      return
      ;;
  esac
  mapfile -t COMPREPLY < <(
    compgen -f -X '!*.@(md|mkd|mdown|markdown|MD|Markdown)' -- "$cur"
    compgen -d -- "$cur"
  )
}
complete -o filenames -F _pyx pyx pyx-tui
