# fish completion for mintid-parse: its options; identifiers are the user's own.
complete -c mintid-parse -f
complete -c mintid-parse -l file -r -F -d "read the lines of FILE, or every file under a folder"
complete -c mintid-parse -s H -l with-filename -d "begin each row with its file"
complete -c mintid-parse -l no-filename -d "never name the file"
complete -c mintid-parse -l json -d "print one JSON object per identifier"
complete -c mintid-parse -l fields -d "add what else each identifier holds to the table"
complete -c mintid-parse -l noheadings -d "print the table without its header line"
complete -c mintid-parse -l snowflake -x -a "twitter discord instagram threads mastodon sony sonyflake linkedin all unix-s unix-ms unix-us unix-ns" -d "read numbers as Snowflakes of LAYOUT (or EPOCH_MS[:SHIFT:UNIT_MS])"
complete -c mintid-parse -l scan -d "find the identifiers inside each line"
complete -c mintid-parse -l kinds -x -a "uuid uuid7 ts tss tss2 hr hrr hrs hrs2 v va vs vss vsa vsa2 vssa vssa2 uuid-v1 uuid-v2 uuid-v3 uuid-v5 uuid-v6 uuid-v8 uuid-nil uuid-max uuid-other snowflake unix typeid ulid ksuid objectid xid tid tsid pushid cuid scru128 datadog xray" -d "with --scan, look for exactly these kinds"
complete -c mintid-parse -l to -x -a "uuid ulid typeid uuid7 guid-le hex objectid xid w3c xray datadog unix-s unix-ms unix-us unix-ns ksuid scru128 tsid tid snowflake" -d "print each identifier in FORM (or typeid:PREFIX)"
complete -c mintid-parse -s h -l help -d "print the help and exit"
complete -c mintid-parse -s V -l version -d "print the version and exit"
