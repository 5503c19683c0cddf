# fish completion for pyx and pyx-tui: flags, the values of -theme and -watch, and Markdown
# files and folders for arguments.
for prog in pyx pyx-tui
    complete -c $prog -o gui -d 'open the document in a window'
    complete -c $prog -o print -d 'print rendered text to standard output'
    complete -c $prog -o o -r -F -d 'export a standalone HTML page'
    complete -c $prog -o out -r -F -d 'export a standalone HTML page'
    complete -c $prog -o theme -x -a 'auto dark light' -d 'colour scheme'
    complete -c $prog -o width -x -d 'wrap width'
    complete -c $prog -o watch -d 'reload when the file changes'
    complete -c $prog -o images -d 'draw pictures in the terminal (-images=false: never)'
    complete -c $prog -o line -x -d 'start near a source line'
    complete -c $prog -o toc -d 'open the table of contents'
    complete -c $prog -o cdn -d 'let the exported page load scripts from a CDN'
    complete -c $prog -o version -d 'print the version'
    complete -c $prog -o h -d 'show the flags and keys'
    complete -c $prog -o help -d 'show the flags and keys'
    # Markdown files first, then the rest (this fish completes one suffix at a time).
    complete -c $prog -k -x -a '(__fish_complete_suffix .md)'
end
