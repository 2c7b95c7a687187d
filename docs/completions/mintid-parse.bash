# bash completion for mintid-parse: its options; identifiers are the user's own.
_mintid_parse() {
    COMPREPLY=()
    local current=${COMP_WORDS[COMP_CWORD]} i
    for ((i = 1; i < COMP_CWORD; i++)); do
        [ "${COMP_WORDS[i]}" = "--" ] && return
    done
    if [[ $current == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "--json --noheadings --help --version --" -- "$current")
    fi
}
complete -F _mintid_parse mintid-parse
