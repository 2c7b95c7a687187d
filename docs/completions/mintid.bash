# bash completion for mintid: the seventeen words for the first argument, nothing after it.
_mintid() {
    COMPREPLY=()
    if [ "$COMP_CWORD" -eq 1 ]; then
        local words="uuid uuid7 ts tss tss2 hr hrr hrs hrs2 v va vs vss vsa vsa2 vssa vssa2"
        mapfile -t COMPREPLY < <(compgen -W "$words" -- "${COMP_WORDS[COMP_CWORD]}")
    fi
}
complete -F _mintid mintid
