# bash completion for torvane: options before the first path, the values of --type, and paths.

# Whether a word is an option whose value is the next word: a long one, or a group of short
# options whose last letter takes a value.
_torvane_takes_value() {
    [[ $1 == --type || $1 == --name || $1 == --exclude || $1 == --max-depth || $1 == --threads ||
        $1 == --screenshot || $1 == --size || $1 == --changed-within || $1 == --changed-before ||
        $1 == --format || $1 =~ ^-[prs0lxLhV]*[tnEdjS]$ ]]
}

_torvane() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]} i
    # "=" breaks words, so "--type=f" arrives as "--type" "=" "f".
    if [[ $cur == = ]]; then
        cur=
    elif [[ $prev == = && $COMP_CWORD -ge 2 ]]; then
        prev=${COMP_WORDS[COMP_CWORD - 2]}
    fi
    # Options count only before the first path and before "--".
    for ((i = 1; i < COMP_CWORD; i++)); do
        if [[ ${COMP_WORDS[i]} == -- ]]; then
            break
        elif [[ ${COMP_WORDS[i]} == --sort && ${COMP_WORDS[i + 1]} == = ]]; then
            ((i += 2)) # its key is joined to it, never the next word
        elif _torvane_takes_value "${COMP_WORDS[i]}"; then
            [[ ${COMP_WORDS[i + 1]} == = ]] && ((i++))
            ((i++))
        elif [[ ${COMP_WORDS[i]} != -?* ]]; then
            break
        fi
    done
    if ((i >= COMP_CWORD)); then
        if [[ $prev == --sort && ${COMP_WORDS[COMP_CWORD - 1]} == = || $prev == --sort && $cur == = ]]; then
            mapfile -t COMPREPLY < <(compgen -W 'name natural size time' -- "$cur")
            return
        elif [[ $prev == --type || $prev =~ ^-[prs0lxLhV]*t$ ]]; then
            mapfile -t COMPREPLY < <(compgen -W 'f d' -- "$cur")
            return
        elif [[ $prev == --name || $prev == --exclude || $prev =~ ^-[prs0lxLhV]*[nE]$ ]]; then
            return # a pattern of the user's own
        elif [[ $prev == --max-depth || $prev == --threads || $prev =~ ^-[prs0lxLhV]*[dj]$ ]]; then
            return # a number of the user's own
        elif [[ $prev == --size || $prev == --changed-within || $prev == --changed-before || $prev == --format ||
            $prev =~ ^-[prs0lxLhV]*S$ ]]; then
            return # a size, a time or a template of the user's own
        elif [[ $prev != --screenshot && $cur == -* ]]; then
            mapfile -t COMPREPLY < <(compgen -W '-p --print -r --relative -s --sort -0 --null -t --type
                --reverse -n --name -E --exclude -d --max-depth -l --long -x --one-file-system -L --follow -S --size --changed-within
                --changed-before --format --json -j --threads --screenshot -h --help -V --version
                --' -- "$cur")
            return
        fi
    fi
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
}
complete -F _torvane torvane
