# bash completion for mintid-parse: its options; identifiers are the user's own.
_mintid_parse() {
    COMPREPLY=()
    local current=${COMP_WORDS[COMP_CWORD]} i
    for ((i = 1; i < COMP_CWORD; i++)); do
        [ "${COMP_WORDS[i]}" = "--" ] && return
    done
    # The value of --snowflake, --kinds, --to or --file, given as the next word or after "=" (a
    # word of its own to bash).
    local option=${COMP_WORDS[COMP_CWORD - 1]}
    if [ "$current" = "=" ]; then  # right after "=": the value is still empty
        current=
    elif [ "$option" = "=" ]; then
        option=${COMP_WORDS[COMP_CWORD - 2]}
    fi
    if [ "$option" = "--snowflake" ]; then
        mapfile -t COMPREPLY < <(compgen -W "twitter discord instagram threads mastodon sony sonyflake linkedin all unix-s unix-ms unix-us unix-ns" -- "$current")
    elif [ "$option" = "--to" ]; then
        mapfile -t COMPREPLY < <(compgen -W "uuid ulid typeid typeid: uuid7 guid-le hex objectid xid w3c xray datadog unix-s unix-ms unix-us unix-ns ksuid scru128 tsid tid snowflake" -- "$current")
    elif [ "$option" = "--file" ]; then
        mapfile -t COMPREPLY < <(compgen -f -- "$current")
    elif [ "$option" = "--kinds" ]; then
        # A comma-separated list: the kinds already written stay, the last one is completed.
        local written=${current%"${current##*,}"}
        mapfile -t COMPREPLY < <(compgen -P "$written" -W "uuid uuid7 ts tss tss2 hr hrr hrs hrs2 v va vs vss vsa vsa2 vssa vssa2 uuid-v1 uuid-v2 uuid-v3 uuid-v5 uuid-v6 uuid-v8 uuid-nil uuid-max uuid-other snowflake unix typeid ulid ksuid objectid xid tid tsid pushid cuid scru128 datadog xray" -- "${current##*,}")
    elif [[ $current == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "--file --with-filename --no-filename --json --fields --noheadings --snowflake --scan --kinds --threads --to --help --version --" -- "$current")
    fi
}
complete -F _mintid_parse mintid-parse
