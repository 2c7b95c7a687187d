# fish completion for mintid-parse: its options; identifiers are the user's own.
complete -c mintid-parse -f
complete -c mintid-parse -l json -d "print one JSON object per identifier"
complete -c mintid-parse -l noheadings -d "print the table without its header line"
complete -c mintid-parse -l snowflake -x -a "twitter discord" -d "read numbers as Snowflakes from EPOCH (or Unix ms)"
complete -c mintid-parse -s h -l help -d "print the help and exit"
complete -c mintid-parse -s V -l version -d "print the version and exit"
