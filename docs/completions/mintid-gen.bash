# bash completion for mintid-gen: its options, and the kind it makes.
_mintid_gen() {
    COMPREPLY=()
    local current=${COMP_WORDS[COMP_CWORD]} i ended=
    for ((i = 1; i < COMP_CWORD; i++)); do
        [ "${COMP_WORDS[i]}" = "--" ] && ended=1
    done
    # The value of --snowflake, given as the next word or after "=" (a word of its own to bash);
    # the other values are the user's own.
    local option=${COMP_WORDS[COMP_CWORD - 1]}
    if [ "$current" = "=" ]; then  # right after "=": the value is still empty
        current=
    elif [ "$option" = "=" ]; then
        option=${COMP_WORDS[COMP_CWORD - 2]}
    fi
    if [ -z "$ended" ] && [ "$option" = "--snowflake" ]; then
        mapfile -t COMPREPLY < <(compgen -W "twitter discord instagram threads mastodon sony sonyflake" -- "$current")
    elif [ -z "$ended" ] && [[ $option == @(-n|--count|--at|--worker) ]]; then
        return
    elif [ -z "$ended" ] && [[ $current == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "--count --at --snowflake --worker --help --version --" -- "$current")
    else
        mapfile -t COMPREPLY < <(compgen -W "uuid uuid7 uuid6 uuid1 ulid typeid typeid: ksuid objectid xid scru128 tsid tid snowflake pushid xray datadog w3c" -- "$current")
    fi
}
complete -F _mintid_gen mintid-gen
