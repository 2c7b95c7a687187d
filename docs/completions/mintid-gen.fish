# fish completion for mintid-gen: its options, and the kind it makes.
complete -c mintid-gen -f -a "uuid uuid7 uuid6 uuid1 ulid typeid ksuid objectid xid scru128 tsid tid snowflake pushid xray datadog w3c"
complete -c mintid-gen -s n -l count -x -d "make N identifiers"
complete -c mintid-gen -l at -x -d "make them at TIME (RFC 3339, @SECONDS, @MILLISECONDSms)"
complete -c mintid-gen -l snowflake -x -a "twitter discord instagram threads mastodon sony sonyflake" -d "the Snowflake layout (or EPOCH_MS[:SHIFT:UNIT_MS])"
complete -c mintid-gen -l worker -x -d "the Snowflake's worker"
complete -c mintid-gen -s h -l help -d "print the help and exit"
complete -c mintid-gen -s V -l version -d "print the version and exit"
