# fish completion for mintid: the seventeen words for the first argument, nothing after it.
complete -c mintid -f
for entry in "uuid:random UUID, version 4" "uuid7:time-ordered UUID, version 7" \
        "ts:YYYYMMDD-hhmmss" "tss:YYYYMMDD" "tss2:YYYYMM" "hr:YYYY-MM-DD hh:mm:ss" \
        "hrr:DD.MM.YYYY hh:mm:ss" "hrs:YYYY-MM-DD hh-mm-ss" "hrs2:YYYY-MM-DD_hh-mm-ss" \
        "v:v0.rYYYYMM.1" "va:v0.rYYYYMM.tag" "vs:0.YYYYMM.1" "vss:YYYYMM.1" "vsa:0.YYYYMM.tag" \
        "vsa2:0.YYYYMM.numeric tag" "vssa:YYYYMM.tag" "vssa2:YYYYMM.numeric tag"
    set -l word (string split -m 1 : $entry)
    complete -c mintid -n "test (count (commandline -opc)) -eq 1" -a $word[1] -d $word[2]
end
