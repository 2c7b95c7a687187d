# bash completion for mintid-parse: its options; identifiers are the user's own.
_mintid_parse() {
    COMPREPLY=()
    local current=${COMP_WORDS[COMP_CWORD]} i
    for ((i = 1; i < COMP_CWORD; i++)); do
        [ "${COMP_WORDS[i]}" = "--" ] && return
    done
    # The epoch of --snowflake, given as the next word or after "=" (a word of its own to bash).
    local previous=${COMP_WORDS[COMP_CWORD - 1]}
    if [ "$previous" = "--snowflake" ] || { [ "$previous" = "=" ] && [ "${COMP_WORDS[COMP_CWORD - 2]}" = "--snowflake" ]; }; then
        mapfile -t COMPREPLY < <(compgen -W "twitter discord" -- "$current")
    elif [[ $current == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "--json --noheadings --snowflake --help --version --" -- "$current")
    fi
}
complete -F _mintid_parse mintid-parse
